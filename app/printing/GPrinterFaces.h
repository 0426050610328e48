#pragma once
// The fonts a canvas measured or drew with, each made once for the printer's
// resolution, and the font selected. Face is GPrinterFont or a canvas's own
// record around one, made from the report font and the dots per inch; the
// selected font's face is made when it is first asked for, not on selecting.
#include <map>
#include <memory>
#include <utility>

#include "GPrintFont.h"

template <class Face>
class GPrinterFaces {
public:
    explicit GPrinterFaces(GPrintFont selected) : m_font(std::move(selected)) {}

    // Selects the font and returns the one it replaced.
    GPrintFont Select(const GPrintFont& font) {
        m_face = nullptr;
        return std::exchange(m_font, font);
    }
    const GPrintFont& Selected() const { return m_font; }

    // The selected font's face; a face made anew is handed to made first.
    template <class Made>
    Face& Current(int dotsPerInch, Made&& made) {
        if (!m_face) {
            auto& face = m_faces[m_font];
            if (!face) {
                face = std::make_unique<Face>(m_font, dotsPerInch);
                made(*face);
            }
            m_face = face.get();
        }
        return *m_face;
    }
    Face& Current(int dotsPerInch) {
        return Current(dotsPerInch, [](Face&) {});
    }

    // Every face made so far, in the order of their fonts.
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (auto& [font, face] : m_faces) visit(*face);
    }

private:
    std::map<GPrintFont, std::unique_ptr<Face>> m_faces;
    GPrintFont m_font;
    Face* m_face = nullptr;
};
