// The request windows open the stock window at the size its header needs,
// which the storeroom's screens have room for and the platform's default
// 800 x 600 has not.
#include "support/TestRun.h"

int main(int argc, char **argv)
{
    return testsupport::CorrePruebasEnPantallaDelPanol(argc, argv);
}
