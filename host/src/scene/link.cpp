// Links in containers: weak references by serial number, as the host's links are. A link made to
// a live node keeps its serial; reading it looks the serial up among the live nodes, so a link
// to a node freed since reads as nothing, and no address is ever read twice.
#include "scene/scene_internal.h"

GeData::GeData(BaseList2D* link) : _type(DA_ALIASLINK)
{
	const hostscene::Node* node = hostscene::LiveNodeAt(link);
	_int = node != nullptr ? static_cast<Int64>(node->serial) : 0;
}

BaseList2D* GeData::GetLink() const
{
	if (_type != DA_ALIASLINK || _int == 0)
		return nullptr;
	return hostscene::AtomOf(hostscene::LiveNode(static_cast<std::uint64_t>(_int)));
}

BaseList2D* BaseContainer::GetLink(Int32 id, const BaseDocument* doc, Int32 instanceOf) const
{
	const GeData* data = GetDataPointer(id);
	BaseList2D* linked = data != nullptr ? data->GetLink() : nullptr;
	if (linked == nullptr)
		return nullptr;
	if (doc != nullptr && linked->GetDocument() != doc)
		return nullptr;
	if (instanceOf != 0 && !linked->IsInstanceOf(instanceOf))
		return nullptr;
	return linked;
}
