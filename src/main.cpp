// The program's entry: everything else is built by the controller and the view.
#include "view/Startup.h"

int main(int argc, char** argv) { return zvk::runApplication(argc, argv); }
