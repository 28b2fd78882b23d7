#include "sibl.h"

void SIBLDialog::CollectionChanged()
{
}

void SIBLDialog::RemoveCollection()
{
}
