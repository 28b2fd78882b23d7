/*
 * Parameter ids of the Bitmap Transform shader's description, matching bmflip.h.
 */
#ifndef XBMFLIP_H__
#define XBMFLIP_H__

enum
{
	BMFLIP_SHADER = 1000,
	BMFLIP_FLIPU = 1010,
	BMFLIP_FLIPV = 1020
};

#endif
