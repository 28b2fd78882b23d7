// Installing and removing the Redshift stand-in.
#include <mutex>

#include "hosttest/harness.h"
#include "hosttest/plugin.h"
#include "hosttest/redshift.h"
#include "hosttest/scene.h"
#include "redshift/redshift_internal.h"

namespace
{
bool g_installed = false;
// Material nodes in the default space, never below 1. It outlives an uninstall, and only the reset
// step sets it back.
int g_materialNodes = 1;

// Reset step: removes everything the install added and puts the count back to 1.
void ResetRedshift()
{
	hosttest::UninstallRedshift();
	g_materialNodes = 1;
}

void RegisterType(Int32 id, hostscene::Kind kind, const char* label, hostscene::SetParameterHook setParameter)
{
	hostscene::NodeType type;
	type.type = id;
	type.kind = kind;
	type.label = label;
	type.setParameter = setParameter;
	hostscene::RegisterNodeType(type);
}

void UseRedshiftState()
{
	static std::once_flag once;
	std::call_once(once, [] { hosttest::AddResetStep(ResetRedshift); });
}
}  // namespace

namespace hosttest
{
// Registers the video post plug-in, the two node types, the node assets and the node space built
// with the current count.
void InstallRedshift()
{
	UseRedshiftState();
	RegisterHostPlugin(hostredshift::kVideoPost, PLUGINTYPE::VIDEOPOST, "Redshift");
	RegisterType(hostredshift::kVideoPost, hostscene::Kind::VideoPost, "Redshift", &hostredshift::VideoPostParameter);
	RegisterType(hostredshift::kLight, hostscene::Kind::Object, "RS Light", &hostredshift::LightParameter);
	for (const NodeAsset& asset : hostredshift::NodeAssets())
		RegisterNodeAsset(asset);
	RegisterNodeSpace(hostredshift::NodeSpace(g_materialNodes));
	g_installed = true;
}

void UninstallRedshift()
{
	if (!g_installed)
		return;
	UnregisterHostPlugin(hostredshift::kVideoPost);
	hostscene::UnregisterNodeType(hostredshift::kVideoPost);
	hostscene::UnregisterNodeType(hostredshift::kLight);
	for (const NodeAsset& asset : hostredshift::NodeAssets())
		UnregisterNodeAsset(asset.id);
	UnregisterNodeSpace(hostredshift::kNodeSpace);
	g_installed = false;
}

bool RedshiftInstalled() { return g_installed; }

void SetRedshiftMaterialNodes(int count)
{
	UseRedshiftState();
	// A count of 0 or less becomes 1 and 3 stays 3. When installed, the space is registered again,
	// so the new count takes effect at once; otherwise it takes effect at the next install.
	g_materialNodes = count > 1 ? count : 1;
	if (g_installed)
		RegisterNodeSpace(hostredshift::NodeSpace(g_materialNodes));
}

void RefuseDomeTexturePath()
{
	// Makes the path entry under the light's texture parameter unwritable.
	MakeParameterUnwritable(hostredshift::kLight,
		DescID(DescLevel(hostredshift::kTexture, hostredshift::kTextureDataType, hostredshift::kLight),
			DescLevel(hostredshift::kTexturePath, DTYPE_STRING, 0)));
}
}  // namespace hosttest
