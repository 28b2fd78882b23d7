// The harness side of Redshift: a host with Redshift installed or without it.
// Module code never includes this header.
//
// Installed, the host has what Redshift brings: its video-post plug-in 1036219 (FindPlugin finds
// it) and its video post (BaseVideoPost::Alloc(1036219)) with the global illumination switch
// 60007 (Int32), its light object 1036751 (BaseObject::Alloc) for domes, sun and lights, and its
// node space "com.redshift3d.redshift4c4d.class.nodespace" with its node assets (the material,
// output, displacement, Standard Material and texture sampler nodes). Without it none of these
// exist: the Allocs give nullptr, and a scene file that holds such a node is not read.
// ResetHost removes Redshift.
//
// The light object and the video post take their parameters with Redshift's data types (Int32,
// Float, Vector); a value of another type is refused (SetParameter returns false). The dome's
// texture path is a String under the two-level id (12000, 1036765, 1036751) -> (1000, DTYPE_STRING,
// 0) and nowhere else under 12000. To refuse that write too, as a Redshift that cannot take it:
// hosttest::MakeParameterUnwritable(1036751, that id) (hosttest/scene.h), or RefuseDomeTexturePath.
#pragma once

namespace hosttest
{
void InstallRedshift();
void UninstallRedshift();
bool RedshiftInstalled();
// The default graph of a new Redshift node material holds `count` material nodes (1 unless
// set; the first is the one wired to the output). Takes effect while Redshift is installed,
// also for an installation that comes later; ResetHost sets 1 again.
void SetRedshiftMaterialNodes(int count);
// From now on (until ResetHost) the dome's texture path cannot be written: SetParameter returns false.
void RefuseDomeTexturePath();
}  // namespace hosttest
