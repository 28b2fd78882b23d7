// Parameters of the texture tag (Ttexture).
#pragma once

enum
{
	TEXTURETAG_PROJECTION = 1004,  // Int32, one of TEXTURETAG_PROJECTION_*
	TEXTURETAG_MATERIAL = 1010,    // link to the material (TextureTag::SetMaterial); the stand-in's id

	TEXTURETAG_PROJECTION_SPHERICAL = 0,
	TEXTURETAG_PROJECTION_UVW = 6
};
