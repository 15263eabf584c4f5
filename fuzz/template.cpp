// A stored layout template (JSON): validation, grid arrangement and the placement of every node.
#include "fuzz_support.h"

#include "core/json_form.h"
#include "layout/template_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    fuzz::expect_own_errors([&] {
        const Json t = parse_json(fuzz::bytes_of(data, size), QStringLiteral("vorlage.json"));
        // the editor and the CLI arrange what they read; the arrangement checks first
        for (const int columns : { 0, 1, 2 })
            fuzz::expect_own_errors([&] { layout::arrange_blocks(t, columns); });
        layout::template_count(t);
        layout::template_repeat(t);
        layout::template_canvas(t);
        layout::template_base(t);
        const Json normal = layout::normalize_template(t);
        layout::validate_template(normal);
        for (int index = 0; index < layout::template_repeat(normal); ++index) {
            layout::block_geometry(normal, index);
            for (const Json& node : normal["nodes"])
                layout::geometry(normal, node, index);
        }
    });
    return 0;
}
