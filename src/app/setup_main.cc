// The setup program's entry point.
#include "app/setup_program.h"

int main() { return app::RunSetupProgram(); }
