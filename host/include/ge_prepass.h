// Type ids of the host's nodes and the enumerations of the scene API. Where the host's value is
// not known, the value is the stand-in's and says so; every id that the module's scene code
// names is the host's.
#pragma once

#include "c4d_core.h"

// ---- node types ----------------------------------------------------------------------------------

// Objects.
#define Opolygon 5100
#define Olight 5102
#define Ocamera 5103
#define Osky 5105
#define Onull 5140
#define Ocube 5159
#define Osphere 5160
#define Oplane 5168
// Tags.
#define Tphong 5612
#define Ttexture 5616
#define Tcompositing 5637
// Materials.
#define Mmaterial 5703
// Shaders: Xbase is the type every shader is an instance of (C4DAtom::IsInstanceOf).
#define Xbase 5707
#define Xbitmap 5833
// Video posts.
#define VPglobalillumination 1021096
// Render data (the stand-in's value) and documents.
#define Rbase 5161
#define Tbasedocument 110059

// ---- undo ----------------------------------------------------------------------------------------

// Kinds of undo entries: CHANGE before a node changes, NEWOBJ after a node was inserted.
enum class UNDOTYPE : Int32
{
	NONE = 0,
	CHANGE = 40,
	NEWOBJ = 44
};

// ---- loading -------------------------------------------------------------------------------------

// What LoadDocument takes from a file (flags). OBJECTS is the host's value, the others the
// stand-in's.
enum class SCENEFILTER : Int32
{
	NONE = 0,
	OBJECTS = 1,
	MATERIALS = 2,
	DIALOGSALLOWED = 4,
	PROGRESSALLOWED = 8,
	NONEWMARKERS = 16
};
constexpr SCENEFILTER operator|(SCENEFILTER a, SCENEFILTER b)
{
	return static_cast<SCENEFILTER>(static_cast<Int32>(a) | static_cast<Int32>(b));
}
constexpr SCENEFILTER operator&(SCENEFILTER a, SCENEFILTER b)
{
	return static_cast<SCENEFILTER>(static_cast<Int32>(a) & static_cast<Int32>(b));
}

// ---- refresh -------------------------------------------------------------------------------------

// Flags of EventAdd. NONE is the host's value, the others the stand-in's.
enum class EVENT : Int32
{
	NONE = 0,
	FORCEREDRAW = 1,
	ANIMATE = 2,
	NOEXPRESSION = 4,
	ENQUEUE_REDRAW = 8
};

// What CheckIsRunning can be asked. MATERIALPREVIEWRUNNING is the host's value, the others the
// stand-in's.
enum class CHECKISRUNNING : Int32
{
	ANIMATIONRUNNING = 0,
	VIEWDRAWING = 1,
	EDITORRENDERING = 2,
	EXTERNALRENDERING = 3,
	PAINTERUPDATING = 4,
	MATERIALPREVIEWRUNNING = 5,
	EVENTSYSTEM = 6,
	BAKING = 7,
	INTERACTIVERENDERING = 8
};

// ---- object modes, node bits, messages, material channels -------------------------------------

// Viewport and render visibility of an object (BaseObject::SetEditorMode, SetRenderMode).
#define MODE_ON 0
#define MODE_OFF 1
#define MODE_UNDEF 2

// Node bits (BaseList2D::GetAllBits): a video post whose BIT_VPDISABLED is set does not run.
#define BIT_VPDISABLED 4

// Node messages (C4DAtom::Message).
#define MSG_UPDATE 5

// Channels of the standard material (Material::SetChannelState).
#define CHANNEL_COLOR 0
#define CHANNEL_LUMINANCE 1
#define CHANNEL_ALPHA 7
#define CHANNEL_SPECULAR 8
