// A loaded model game whose standard objects come from the real set-up at load, with helpers
// that find the standard objects by name and call their functions from C++.
#pragma once

#include "ModelFixture.h"

#include <string>
#include <vector>

class LoadedModelTest : public ModelGameTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the game of the test (by default one entry, "noop").
    virtual void LoadGame();

    // The object that a dotted path names from the global object ("Object.prototype"), or
    // null.
    QFObjectBase* Path(const std::string& path);
    // The value of `name` on `object` (JS_Get; the caller releases it).
    RValue GetValue(QFObjectBase* object, const char* name);
    // The value of `name` on `object` described (StandardModelTest::Describe).
    std::string Read(QFObjectBase* object, const char* name);
    // Calls the function object with `thisObject` and the arguments (borrowed); the result
    // belongs to the caller. The exception state is cleared before and after; an error
    // object thrown is described in `thrown`, the reported errors go to `errors`.
    RValue Call(QFObjectBase* function, QFObjectBase* thisObject, std::vector<RValue> args = {});
    // Call for a method found by a dotted path ("Object.keys"), with the path's owner as
    // this unless `thisObject` is given.
    RValue CallPath(const std::string& path, std::vector<RValue> args = {},
                    QFObjectBase* thisObject = nullptr);
    // A string argument for Call/CallPath, which only borrow their arguments: the fixture
    // releases it when the test ends.
    RValue TempStr(const char* text);
    // The own attribute word of a property (-1 when there is no such own property).
    int Attributes(QFObjectBase* object, const char* name);

    std::string thrown; // "Name: message" of the error object the last call threw
    std::string errors; // the run-time errors the last call reported

  private:
    std::vector<RValue> m_tempStrings;
};
