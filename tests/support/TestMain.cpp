// Every test executable starts a Qt application on the offscreen platform so
// window tests drive real widgets.
#include "support/TestRun.h"

int main(int argc, char **argv)
{
    return testsupport::CorrePruebas(argc, argv);
}
