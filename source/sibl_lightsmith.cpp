// The Lightsmith objects of a set: light cards loaded from the set's scene files. Both builders
// call this step after the lights; it makes nothing yet.
#include "sibl.h"

Bool SIBLDialog::MakeLightsmithObjects(BaseDocument* /*doc*/, BaseObject* /*parent*/, BaseObject* /*pred*/) { return false; }

void SIBLDialog::MakeLightsmithMaterial(BaseDocument* /*doc*/, BaseObject* /*object*/, Int32 /*kind*/, LightsmithEntry /*entry*/) {}
