// Parameters of the render data (RenderData).
#pragma once

enum
{
	RDATA_RENDERENGINE = 5300,  // Int32: the render engine, RDATA_RENDERENGINE_STANDARD or a video post's type
	RDATA_RENDERENGINE_STANDARD = 0
};
