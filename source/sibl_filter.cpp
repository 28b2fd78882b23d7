#include "sibl.h"

void SIBLDialog::ApplyFilter(Bool)
{
}

void SIBLDialog::ClearFilter(Bool)
{
}
