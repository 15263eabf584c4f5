#pragma once

namespace tarvo::layout {

// Lets assistive technology see the elements drawn on the editor's page canvas as its children,
// each with its name and bounds (installed once; later calls do nothing).
void install_canvas_access();

} // namespace tarvo::layout
