// The windows are checked on a screen of the size the storeroom's PCs have.
#include "support/TestRun.h"

int main(int argc, char **argv)
{
    return testsupport::CorrePruebasEnPantallaDelPanol(argc, argv);
}
