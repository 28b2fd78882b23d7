// The harness side of Redshift: a host with Redshift installed or without it.
// Module code never includes this header.
//
// Installed, the host has what Redshift brings: its video-post plug-in 1036219 (FindPlugin finds
// it), its node space "com.redshift3d.redshift4c4d.class.nodespace" with its node assets (the
// material, output, displacement, Standard Material and texture sampler nodes). Without it none
// of these exist. ResetHost removes Redshift.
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
}  // namespace hosttest
