#include "output/application_file.h"

#include "app/app.h"
#include "app/startup.h"

namespace velm {

// Placeholder until the application file lands: ends like an abort.
void FinishApplication(App& app) {
    AbortProgram(app);
    EndProgram(0);
}

}  // namespace velm
