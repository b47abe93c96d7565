/*
 * Decodes the embedded PNG in memory through a pixbuf loader; the caller owns the returned
 * reference.
 */
#include "Programmsymbol.h"

#include "Eingebettet.h"

GdkPixbuf* Programmsymbol_Laden()
{
    GdkPixbufLoader* lader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (lader == nullptr)
        return nullptr;
    GdkPixbuf* bild = nullptr;
    if (gdk_pixbuf_loader_write(lader, Programmsymbol_Png, Programmsymbol_Png_Groesse, nullptr) &&
        gdk_pixbuf_loader_close(lader, nullptr)) {
        bild = gdk_pixbuf_loader_get_pixbuf(lader);
        // The loader owns this pixbuf; without the extra reference, the unref below could free it.
        if (bild != nullptr)
            g_object_ref(bild);
    } else {
        gdk_pixbuf_loader_close(lader, nullptr);
    }
    g_object_unref(lader);
    return bild;
}
