#pragma once

#include "canvas/club_themes.h"
#include "core/json_form.h"
#include "layout/page_presets.h"

#include <QString>

namespace tarvo::layout {

// The measures every built-in page preset starts from.
struct PresetFrame {
    PresetFrame(int count, const QString& mode, const canvas::Format& format, PageRole role);

    int count;
    QString mode;
    QString format;
    QString ratio; // "9:16"
    PageRole role;
    int height; // canvas height H
    bool tall; // H > 1080
    int top;
    int bottom;
    int y0; // top + 167

    // The template head with the eight frame nodes and no duel blocks.
    Json start() const;
};

Json report_preset(const PresetFrame& f);
Json start_page_preset(const PresetFrame& f);
Json detailed_preset(const PresetFrame& f);
Json compact_preset(const PresetFrame& f);
Json duel_pair_preset(const PresetFrame& f);

} // namespace tarvo::layout
