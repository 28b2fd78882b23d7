#include "sibl.h"

Bool SIBLDialog::SavePreferences()
{
	return true;
}

Bool SIBLDialog::SaveCollections()
{
	return true;
}

Bool SIBLDialog::LoadPreferences()
{
	return false;
}
