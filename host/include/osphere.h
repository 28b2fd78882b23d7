// Parameters of the sphere object (Osphere).
#pragma once

enum
{
	PRIM_SPHERE_RAD = 1110  // Float, the radius
};
