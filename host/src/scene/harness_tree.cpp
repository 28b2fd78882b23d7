// The scene as a person reads it (hosttest::SceneTree): the object tree indented like the host's
// object manager, each object with its type and the few values that matter, then the materials
// and the render data.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hosttest/scene.h"
#include "scene/scene_internal.h"

namespace hosttest
{
namespace
{
using hostscene::Node;

// Levels shown by indentation; a deeper object shows its level in parentheses instead, so that
// the text of a scene nested 100,000 deep grows with its objects, not with their square.
constexpr std::size_t kMaxIndent = 32;

std::string Number(Float v)
{
	char text[32];
	std::snprintf(text, sizeof text, "%.6g", v == 0.0 ? 0.0 : v);
	return text;
}

std::string VectorText(const Vector& v)
{
	return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

std::string Label(const Node* node)
{
	const hostscene::NodeType* type = hostscene::FindNodeType(node->type);
	return type != nullptr ? type->label : "type " + std::to_string(node->type);
}

std::string Names(const hostscene::Chain& chain)
{
	std::string out;
	for (const Node* n = chain.first; n != nullptr; n = n->next)
	{
		out += (n == chain.first ? "" : ", ") + Label(n);
		if (n->type == Ttexture)
		{
			const BaseMaterial* mat = hostscene::AtomOf<TextureTag>(n)->GetMaterial();
			out += " -> " + (mat != nullptr ? mat->GetName().GetUtf8() : std::string("no material"));
		}
	}
	return out;
}

std::string ObjectLine(const Node* node, std::size_t depth)
{
	const hostscene::Values& v = node->values;
	std::string line(2 * std::min(depth, kMaxIndent), ' ');
	if (depth > kMaxIndent)
		line += "(" + std::to_string(depth) + ") ";
	line += v.name.GetUtf8() + " [" + Label(node) + "]";
	if (v.pos != Vector())
		line += " pos " + VectorText(v.pos);
	if (v.rot != Vector())
		line += " rot " + VectorText(v.rot);
	if (v.scale != Vector(1.0))
		line += " scale " + VectorText(v.scale);
	const bool hiddenInViewport = v.editorMode == MODE_OFF;
	const bool hiddenInRender = v.renderMode == MODE_OFF;
	if (hiddenInViewport && hiddenInRender)
		line += " hidden";
	else if (hiddenInViewport)
		line += " hidden in viewport";
	else if (hiddenInRender)
		line += " hidden in render";
	if (!v.enabled)
		line += " off";
	if (node->tags.first != nullptr)
		line += " tags: " + Names(node->tags);
	return line + "\n";
}
}  // namespace

std::string SceneTree(BaseDocument* doc)
{
	const Node* root = hostscene::NodeOf(doc);
	if (root == nullptr)
		return "No document\n";
	std::string out = "Objects:\n";
	if (root->children.first == nullptr)
		out += "  none\n";
	// Depth first, parent before children, with the depth kept beside each node on the stack.
	std::vector<std::pair<const Node*, std::size_t>> stack;
	for (const Node* n = root->children.last; n != nullptr; n = n->pred)
		stack.emplace_back(n, 1);
	while (!stack.empty())
	{
		const auto [node, depth] = stack.back();
		stack.pop_back();
		out += ObjectLine(node, depth);
		for (const Node* n = node->children.last; n != nullptr; n = n->pred)
			stack.emplace_back(n, depth + 1);
	}
	out += "Materials:\n";
	const hostscene::Chain& materials = root->document->materials;
	if (materials.first == nullptr)
		out += "  none\n";
	for (const Node* n = materials.first; n != nullptr; n = n->next)
	{
		out += "  " + n->values.name.GetUtf8() + " [" + Label(n) + "]";
		if (n->shaders.first != nullptr)
			out += " shaders: " + Names(n->shaders);
		out += "\n";
		if (n->values.extra != nullptr)
			n->values.extra->Describe(out, "    ");
	}
	const Node* renderData = root->document->renderData.first;
	if (renderData == nullptr)
		return out + "Render data: none\n";
	out += "Render data: engine " + std::to_string(renderData->values.data.GetInt32(RDATA_RENDERENGINE));
	for (const Node* n = renderData->videoPosts.first; n != nullptr; n = n->next)
	{
		out += (n == renderData->videoPosts.first ? "; video posts: " : ", ") + Label(n);
		if ((n->values.bits & BIT_VPDISABLED) != 0)
			out += " (disabled)";
	}
	return out + "\n";
}
}  // namespace hosttest
