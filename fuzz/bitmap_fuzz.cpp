// Arbitrary bytes as a picture that a set names. Each input is written to a file that the host's
// bitmap then loads, as the manager's banner loads its picture, and that a bitmap button shows, as
// the manager shows a thumbnail or a preview: sized from its header, decoded when drawn. A load
// either fails with the bitmap left empty or gives a picture whose every pixel can be read; the
// button takes every picture the bitmap loads, at the same size, and draws it.
#include <cstdint>
#include <cstdlib>

#include "c4d.h"
#include "hosttest/gui.h"
#include "input_file.h"

namespace
{
class ButtonDialog : public GeDialog
{
public:
	static constexpr Int32 kButton = 1000;
	Bool CreateLayout() override
	{
		return AddCustomGui(kButton, CUSTOMGUI_BITMAPBUTTON, String(), 0, 48, 48, BaseContainer()) != nullptr;
	}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static const fuzzing::InputFile input("velkin_bitmap_fuzz_", "picture");
	static ButtonDialog* dialog = [] {
		auto* dlg = new ButtonDialog();
		if (!dlg->Open(DLG_TYPE::ASYNC, 1))
			std::abort();
		return dlg;
	}();
	if (!input.Write(data, size))
		return 0;
	AutoAlloc<BaseBitmap> bitmap;
	if (bitmap == nullptr)
		return 0;
	const Filename file(input.Path().c_str());
	const IMAGERESULT result = bitmap->Init(file);
	const Int32 width = bitmap->GetBw();
	const Int32 height = bitmap->GetBh();
	auto* button = static_cast<BitmapButtonCustomGui*>(dialog->FindCustomGui(ButtonDialog::kButton, CUSTOMGUI_BITMAPBUTTON));
	if (button == nullptr)
		std::abort();
	const bool sized = button->SetImage(file, false);
	const hosttest::GadgetInfo shown = hosttest::Gadget(dialog, ButtonDialog::kButton);
	if (sized != shown.hasImage || (sized && (shown.imageWidth <= 0 || shown.imageHeight <= 0)))
		std::abort();
	const bool drawn = hosttest::DrawBitmapButton(dialog, ButtonDialog::kButton);
	if (drawn && !sized)
		std::abort();
	if (result != IMAGERESULT::OK)
	{
		if (width != 0 || height != 0)
			std::abort();
		return 0;
	}
	if (width <= 0 || height <= 0 || !sized || !drawn || shown.imageWidth != width || shown.imageHeight != height)
		std::abort();
	std::uint16_t r = 0, g = 0, b = 0;
	bitmap->GetPixel(0, 0, &r, &g, &b);
	bitmap->GetPixel(width - 1, height - 1, &r, &g, &b);
	return 0;
}
