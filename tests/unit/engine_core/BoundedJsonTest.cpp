#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BoundedJson.h"

namespace tt {
namespace {

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// The limits hold at their edge: the deepest and largest text allowed reads, one more level or
// byte is refused, and the refusal says which limit it was.
TEST(BoundedJsonTest, LimitsHoldAtTheirEdge) {
  const JsonLimits limits{64, 8};
  struct Case {
    std::string text;
    bool reads;
    JsonFault::Kind fault;
  };
  const Case cases[] = {
      {Nested(8), true, JsonFault::Kind::None},
      {Nested(9), false, JsonFault::Kind::TooDeep},
      {"[" + std::string(62, ' ') + "]", true, JsonFault::Kind::None},   // 64 bytes
      {"[" + std::string(63, ' ') + "]", false, JsonFault::Kind::TooLarge},
      {R"({"a":1,"a":2})", true, JsonFault::Kind::None},  // duplicates only where refused
      {"[1,", false, JsonFault::Kind::Syntax},
      // Refused at the first level too deep, whatever follows: nothing past it is read.
      {Nested(9).substr(0, 9) + "this is not JSON", false, JsonFault::Kind::TooDeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    JsonFault fault;
    const auto value = ParseBoundedJson(c.text, limits, &problem, nullptr, &fault);
    EXPECT_EQ(value.has_value(), c.reads) << problem;
    EXPECT_EQ(fault.kind, c.fault);
    EXPECT_EQ(problem.empty(), c.reads);
  }
  JsonFault fault;
  std::string problem;
  EXPECT_FALSE(ParseBoundedJson(R"({"a":{"b":1,"b":2}})", {64, 8, true}, &problem, nullptr, &fault));
  EXPECT_EQ(fault.kind, JsonFault::Kind::DuplicateKey);
  EXPECT_EQ(fault.key, "b");
}

// A streamed list is handed over an element at a time, in order, and kept out of the tree; the
// callback's refusal stops the parse at that element.
TEST(BoundedJsonTest, StreamedListsArriveOneElementAtATimeAndCanBeStopped) {
  std::vector<std::string> seen;
  JsonStream stream;
  stream.members = {"list"};
  stream.element = [&](const std::string& member, nlohmann::json&& e, std::string* problem) {
    seen.push_back(member + ":" + e.dump());
    if (e == "stop") {
      *problem = "stopped at " + std::to_string(seen.size());
      return false;
    }
    return true;
  };
  std::string problem;
  auto value = ParseBoundedJson(R"({"list":[1,{"a":[2]},[3]],"other":[4],"inner":{"list":[5]}})", {1 << 10, 8},
                                &problem, &stream);
  ASSERT_TRUE(value) << problem;
  EXPECT_EQ(seen, (std::vector<std::string>{"list:1", R"(list:{"a":[2]})", "list:[3]"}));
  EXPECT_EQ((*value)["list"], nlohmann::json::array());
  EXPECT_EQ((*value)["other"], nlohmann::json::array({4}));
  EXPECT_EQ((*value)["inner"]["list"], nlohmann::json::array({5})) << "only the root's member streams";

  seen.clear();
  EXPECT_FALSE(ParseBoundedJson(R"({"list":[1,"stop",3, not json)", {1 << 10, 8}, &problem, &stream));
  EXPECT_EQ(problem, "stopped at 2");
}

}  // namespace
}  // namespace tt
