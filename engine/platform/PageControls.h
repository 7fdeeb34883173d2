#pragma once
// Real page elements that stand for a panel the game draws in its canvas, so that a screen
// reader, the browser's keyboard focus and its accessibility tools see labelled controls: the
// game describes the panel as a JSON text (Mirror), the web page builds and updates its
// elements from it (Module.onPageControls) and reports what they change through the exported
// pa_page_control(control, value), which reaches the handler here. The native build has no page:
// Mirror only tells a listener (tests), and Changed is how they play the page's part.
#include <functional>
#include <string>

namespace engine {

void MirrorPageControls(const std::string& json);
// The last text mirrored ("" before any).
const std::string& MirroredPageControls();

// Told what a page element changed: `control` and `value` as the mirrored text defines them.
using PageControlHandler = std::function<void(int control, int value)>;
void SetPageControlHandler(PageControlHandler handler);
// What the page calls: hands the change to the handler (none set: nothing happens).
void PageControlChanged(int control, int value);

}  // namespace engine
