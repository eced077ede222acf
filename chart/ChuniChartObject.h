#pragma once

#include <cstdint>
#include <memory>

// Base of every note and event of a chart. Objects exist only inside shared pointers: the factory
// `create` is the one way to make them, so the chart, selections, undo records and the clipboard can all
// hold the same object.
class ChuniChartObject : public std::enable_shared_from_this<ChuniChartObject> {
protected:
    // Only the factory can make this key; every chart object's constructor asks for one.
    struct CreateKey {
        explicit CreateKey() = default;
    };

public:
    explicit ChuniChartObject(CreateKey) {}
    virtual ~ChuniChartObject() = default;

    ChuniChartObject(const ChuniChartObject&) = delete;
    ChuniChartObject& operator=(const ChuniChartObject&) = delete;

    // Makes a T with its default values, object and count in one allocation, self reference wired.
    template <class T>
    static std::shared_ptr<T> create() {
        return std::make_shared<T>(CreateKey{});
    }

    // Identity of an event within its chart; 0 until drawn from the chart's counter. Notes keep it 0.
    int32_t objectId = 0;
};
