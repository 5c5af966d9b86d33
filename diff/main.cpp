// qxdiff: compares two text tables by record and column, or applies a
// difference table to another table.
#include "driver.h"

int main(int argc, char** argv)
{
    return qxdiff::qxdiff_main(argc, argv);
}
