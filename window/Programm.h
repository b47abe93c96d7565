#pragma once

#include "Entfernung.h"
#include "Schwelle.h"

#include <cstdint>
#include <string_view>

// Program start after the toolkit is initialised: checks the stored window
// description, sets the application icon, builds Form1, runs the event loop
// until BitBtn1 or the title-bar close ends it, and tears Form1 down.
// Returns the exit status; a damaged description is reported on standard
// error and gives 1 before any window appears. `verfahren` says whether the
// delete button unlinks or moves to the trash; `schwelle` is the guard's
// share in percent.
int Programm_Ausfuehren(std::string_view beschreibungstext, Entfernung verfahren = Entfernung::Loeschen,
                        std::int32_t schwelle = Standardschwelle);
