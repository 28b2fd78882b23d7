// The Redshift node materials of Lightsmith objects; none is made yet.
#include "sibl.h"

maxon::Result<void> SIBLDialog::MakeRedshiftLightsmithMaterial(
	BaseDocument* /*doc*/, BaseObject* /*object*/, Int32 /*kind*/, LightsmithEntry /*entry*/)
{
	return maxon::Result<void>();
}
