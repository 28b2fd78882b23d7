// Parameters of the light object (Olight).
#pragma once

enum
{
	LIGHT_COLOR = 90000,       // Vector, red, green and blue on 0..1
	LIGHT_BRIGHTNESS = 90001,  // Float
	LIGHT_TYPE = 90002,        // Int32, one of LIGHT_TYPE_*
	LIGHT_SHADOWTYPE = 90003,  // Int32

	LIGHT_TYPE_OMNI = 0,
	LIGHT_TYPE_SPOT = 1,
	LIGHT_TYPE_DISTANT = 3
};
