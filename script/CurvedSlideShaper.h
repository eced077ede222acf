#pragma once

#include "editor/EditorServices.h"
#include "script/CurvedSlideScript.h"
#include "script/ScriptBudget.h"
#include "script/SlideScriptCatalogue.h"

#include <memory>

// The editor's curved-slide service over the catalogue's "curve" script: every shaper it makes runs
// the script in a Lua state of its own, loaded at the shaper's first run. The catalogue must outlive
// the service and every shaper made by it.
class CurvedSlideScripts final : public ICurvedSlideScripts {
public:
    explicit CurvedSlideScripts(const SlideScriptCatalogue& catalogue, const ScriptBudget& budget = {})
        : catalogue_(catalogue), budget_(budget) {}

    std::unique_ptr<ICurvedSlideShaper> CreateShaper() override;

private:
    const SlideScriptCatalogue& catalogue_;
    ScriptBudget budget_;
};

// One slide's shaper: its "curve" script and the state the script keeps from run to run.
class CurvedSlideShaper final : public ICurvedSlideShaper {
public:
    explicit CurvedSlideShaper(const SlideScriptCatalogue& catalogue, const ScriptBudget& budget = {})
        : script_(catalogue, budget) {}

    void Shape(const CurvedSlideShape& shape, std::vector<SlideElement>& elements) override;
    // How the last load or run ended.
    const ScriptRunResult& LastResult() const { return script_.LastResult(); }

private:
    CurvedSlideScript script_;
};
