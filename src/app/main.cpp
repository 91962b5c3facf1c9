#include "engine/core/Core.h"
int main() { zem::Engine::Get().Run(10); return 0; }
