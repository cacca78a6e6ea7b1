#include "ui/background_effects.h"

#include "app/app.h"

namespace velm {

// Placeholders until the rain lands.
void StartRain(App& /*app*/) {}
void RainStep(App& /*app*/) {}

}  // namespace velm
