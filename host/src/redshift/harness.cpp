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
int g_materialNodes = 1;

void ResetRedshift()
{
	hosttest::UninstallRedshift();
	g_materialNodes = 1;
}

void UseRedshiftState()
{
	static std::once_flag once;
	std::call_once(once, [] { hosttest::AddResetStep(ResetRedshift); });
}
}  // namespace

namespace hosttest
{
void InstallRedshift()
{
	UseRedshiftState();
	RegisterHostPlugin(hostredshift::kVideoPost, PLUGINTYPE::VIDEOPOST, "Redshift");
	hostscene::NodeType videoPost;
	videoPost.type = hostredshift::kVideoPost;
	videoPost.kind = hostscene::Kind::VideoPost;
	videoPost.label = "Redshift";
	videoPost.setParameter = &hostredshift::VideoPostParameter;
	hostscene::RegisterNodeType(videoPost);
	hostscene::NodeType light;
	light.type = hostredshift::kLight;
	light.kind = hostscene::Kind::Object;
	light.label = "RS Light";
	light.setParameter = &hostredshift::LightParameter;
	hostscene::RegisterNodeType(light);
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
	g_materialNodes = count > 1 ? count : 1;
	if (g_installed)
		RegisterNodeSpace(hostredshift::NodeSpace(g_materialNodes));
}

void RefuseDomeTexturePath()
{
	MakeParameterUnwritable(hostredshift::kLight,
		DescID(DescLevel(hostredshift::kTexture, hostredshift::kTextureDataType, hostredshift::kLight),
			DescLevel(hostredshift::kTexturePath, DTYPE_STRING, 0)));
}
}  // namespace hosttest
