#include "GtkHilfen.h"

void TimerSource::Start(guint interval_ms)
{
    if (id_ == 0)
        id_ = g_timeout_add(interval_ms, Fire, this);
}

void TimerSource::Stop()
{
    if (id_ != 0) {
        g_source_remove(id_);
        id_ = 0;
    }
}

gboolean TimerSource::Fire(gpointer self)
{
    static_cast<TimerSource*>(self)->tick_();
    // Stopping happens through Stop(), which has already removed the source
    // when the tick decided to end it.
    return G_SOURCE_CONTINUE;
}
