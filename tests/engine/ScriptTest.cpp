// Headless scripts, in process and through the provim program itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

#include "engine/ScriptRunner.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Panel", "components": [{"type": "Counter"}], "children": [
    {"name": "Add Three", "components": [{"type": "Control", "bindings": [
      {"target": "/Panel", "type": "Counter", "op": "Add", "arg": 3},
      {"target": "/Panel", "type": "Counter", "op": "Label", "arg": "tre"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Control", "bindings": [
      {"target": "/Panel", "type": "Counter", "op": "Reset"}]}]}
  ]}
]})";

struct Outcome {
    int code;
    std::string out, err;
};

Outcome play(TestRuntime& t, const std::string& script) {
    std::ostringstream out, err;
    t.runtime.log().add_sink(engine::LogHub::stream_sink(out));
    engine::ScriptRunner runner(t.runtime, out);
    std::istringstream in(script);
    int code = runner.run(in, err);
    return {code, out.str(), err.str()};
}

Outcome run_program(const std::string& command) {
    Outcome r{0, "", ""};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(Script, PressRunsBindingsInOrderAndDumpShowsTheState) {
    TestRuntime t;
    t.load(kScene);
    Outcome r = play(t,
                 "# a comment line\n"
                 "press \"/Panel/Add Three\"   # trailing comment\n"
                 "press \"/Panel/Add Three\"\n"
                 "call /Panel Counter.Scale 2.5\n"
                 "call /Panel Counter.Enable true\n"
                 "dump /Panel Counter\n"
                 "active /Panel/Hidden\n"
                 "dump /Panel/Hidden\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"path\":\"/Panel\",\"name\":\"Panel\",\"active\":true,\"active_in_tree\":true,\"type\":\"Counter\","
              "\"fields\":{\"count\":6,\"scale\":2.5,\"enabled\":true,\"label\":\"tre\"}}\n"
              "0\n"
              "{\"path\":\"/Panel/Hidden\",\"name\":\"Hidden\",\"active\":false,\"active_in_tree\":false}\n");
}

TEST(Script, ErrorsNameTheLineAndStop) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\npress /Panel/Hidden\n", "script:2: control /Panel/Hidden is not active in the tree"},
        {"press /Nowhere\n", "script:1: no object at /Nowhere"},
        {"press /Panel\n", "script:1: /Panel has no Control"},
        {"call /Panel Counter.Add\n", "script:1: Counter.Add takes integer"},
        {"call /Panel Counter.Add x\n", "script:1: not an integer for the argument: x"},
        {"call /Panel Counter.Reset 1\n", "script:1: Counter.Reset takes no argument"},
        {"call /Panel Counter.Nope\n", "script:1: no operation Counter.Nope"},
        {"call /Panel Ghost.Add 1\n", "script:1: unknown component type Ghost"},
        {"\n\nfly /Panel\n", "script:3: unknown command fly"},
        {"frames\n", "script:1: usage: frames N"},
        {"dump \"/Panel\n", "script:1: unterminated quoted word"},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        t.load(kScene);
        Outcome r = play(t, c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.script;
    }
}

TEST(Script, IdleRunsFramesUntilNothingIsPending) {
    TestRuntime t;
    t.load(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "tag": "p"}]}]})");
    // The first command already sees the started moment, and no frame yet.
    Outcome r = play(t, "dump /P Probe\nidle\nframes 3\ndump /P Probe\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"started_count\":1,\"frame_count\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"started_count\":1,\"frame_count\":3"), std::string::npos) << r.out;
}

TEST(Script, TheProgramPlaysAScriptAndExitsTwoOnAScriptError) {
    auto dir = make_temp_dir("script");
    write_file(dir / "ok.script", std::string("press /App/StartScreen/Start\nframes 20\ndump /App/Menu/TopBar/Title TextLabel\n"));
    write_file(dir / "bad.script", std::string("frames 1\n\npress /App/StartScreen/Hero/Title\n"));
    std::string base = std::string(PROVIM_BINARY) + " --headless --seed 3 --scene " PROVIM_DEMO_SCENE " --script ";

    Outcome ok = run_program(base + (dir / "ok.script").string());
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_NE(ok.out.find("\"active_in_tree\":true"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("\"text\":\"Zgjidh si të studiosh\""), std::string::npos) << ok.out;

    Outcome bad = run_program(base + (dir / "bad.script").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("script:3: /App/StartScreen/Hero/Title has no Control"), std::string::npos) << bad.out;

    Outcome args = run_program(std::string(PROVIM_BINARY) + " --frobnicate");
    EXPECT_EQ(args.code, 2);
    EXPECT_NE(args.out.find("usage: provim"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Author, RunsOperationsThenSavesTheScene) {
    auto dir = make_temp_dir("author");
    auto out = dir / "saved.json";
    auto scene = dir / "scene.json";
    write_file(scene, std::string(R"({"objects": [{"name": "Status", "components": [{"type": "TextLabel"}]},
                                                  {"name": "Bar", "components": [{"type": "ProgressSlider"}]}]})"));
    std::string cmd = std::string(PROVIM_AUTHOR_BINARY) + " --scene " + scene.string() +
                      " --call /Status TextLabel.set_text \"Mirë se erdhe\""
                      " --call /Bar ProgressSlider.set_value 0.25 --save " + out.string();
    Outcome r = run_program(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    std::string saved = read_file(out);
    EXPECT_NE(saved.find("\"text\": \"Mirë se erdhe\""), std::string::npos);
    EXPECT_NE(saved.find("\"value\": 0.25"), std::string::npos);

    Outcome bad = run_program(std::string(PROVIM_AUTHOR_BINARY) + " --scene " PROVIM_DEMO_SCENE +
                          " --call /App/Nope TextLabel.set_text x --save " + out.string());
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.out.find("no object at /App/Nope"), std::string::npos) << bad.out;
    Outcome missing = run_program(std::string(PROVIM_AUTHOR_BINARY) + " --scene " PROVIM_DEMO_SCENE);
    EXPECT_EQ(missing.code, 2);
    std::filesystem::remove_all(dir);
}
