// Redshift's nodes in the scene: its light object (domes, sun, lights) and its video post. Each
// takes the parameters Redshift has with their own data types; a value of another type is
// refused (SetParameter returns false), as is the dome's texture path under any id but its own
// two-level one. Parameters the stand-in does not list are written as they come.
#include <map>

#include "redshift/redshift_internal.h"

namespace hostredshift
{
namespace
{
using hostscene::ParameterVerdict;

const std::map<Int32, Int32>& LightParameterTypes()
{
	static const std::map<Int32, Int32> types{
		{10000, DA_LONG},  // light type: 0 sun, 1 point, 2 spot, 4 dome
		{10009, DA_LONG},
		{12004, DA_LONG},
		{10011, DA_REAL},
		{11004, DA_REAL},  // intensity
		{12002, DA_REAL},  // dome gamma
		{12024, DA_REAL},  // dome multiplier
		{10005, DA_REAL},
		{10007, DA_REAL},
		{10028, DA_REAL},
		{10029, DA_REAL},
		{10031, DA_REAL},
		{10034, DA_REAL},
		{10035, DA_REAL},
		{11000, DA_VECTOR},  // colour
	};
	return types;
}

ParameterVerdict Typed(const std::map<Int32, Int32>& types, const DescID& id, const GeData& value)
{
	if (id.GetDepth() != 1)
		return ParameterVerdict::Write;
	const auto it = types.find(id[0].id);
	if (it == types.end() || it->second == value.GetType())
		return ParameterVerdict::Write;
	return ParameterVerdict::Refuse;
}
}  // namespace

ParameterVerdict LightParameter(BaseList2D*, const DescID& id, const GeData& value)
{
	if (id.GetDepth() > 0 && id[0].id == kTexture)
	{
		const bool own = id.GetDepth() == 2 && id[0] == DescLevel(kTexture, kTextureDataType, kLight) &&
		                 id[1] == DescLevel(kTexturePath, DTYPE_STRING, 0) && value.GetType() == DA_STRING;
		return own ? ParameterVerdict::Write : ParameterVerdict::Refuse;
	}
	return Typed(LightParameterTypes(), id, value);
}

ParameterVerdict VideoPostParameter(BaseList2D*, const DescID& id, const GeData& value)
{
	static const std::map<Int32, Int32> types{{kGiSwitch, DA_LONG}};
	return Typed(types, id, value);
}
}  // namespace hostredshift
