#pragma once

#include "editor/EditorServices.h"

#include <algorithm>
#include <memory>
#include <vector>

// Curved slides without Lua: each run gives the two ends of the slide as the "curve" script places
// them (the start lane and width at the start tick, the end lane at the end tick, in rising ticks,
// none negative), and records the shape it was asked for. `fail` makes runs give nothing.
class FakeCurvedSlides : public ICurvedSlideScripts {
public:
    class Shaper : public ICurvedSlideShaper {
    public:
        explicit Shaper(FakeCurvedSlides& owner) : owner_(owner) {}
        void Shape(const CurvedSlideShape& s, std::vector<SlideElement>& elements) override {
            owner_.shapes.push_back(s);
            elements.clear();
            if (owner_.fail) {
                return;
            }
            const int32_t endLane = std::clamp(s.x + s.xMove, 0, 15);
            SlideElement a{s.x, std::clamp(s.width, 1, 16 - s.x), s.start};
            SlideElement b{endLane, std::clamp(s.width, 1, 16 - endLane), s.start + s.length};
            if (s.length < 0) {
                std::swap(a, b);
            }
            for (const SlideElement& e : {a, b}) {
                if (e.tick >= 0 && (elements.empty() || e.tick > elements.back().tick)) {
                    elements.push_back(e);
                }
            }
        }

    private:
        FakeCurvedSlides& owner_;
    };

    std::unique_ptr<ICurvedSlideShaper> CreateShaper() override {
        ++created;
        return std::make_unique<Shaper>(*this);
    }

    std::vector<CurvedSlideShape> shapes;
    int created = 0;
    bool fail = false;
};
