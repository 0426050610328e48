// Speed of the parameter model: values to and from text, and finding parameters
// by register in large trees.
#include <memory>
#include <vector>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"

#include <benchmark/benchmark.h>

namespace {

// Builds parameter trees in memory and times three operations on them: formatting values as text,
// parsing that text back, and looking up a parameter by its register text. The formatting and
// parsing runs share a small tree with one parameter per text form and keep plain pointers to its
// leaves. The lookup runs use generated trees of a chosen size, searched from the root. Setup
// stays outside the timed loops, except that the last benchmark changes a register in each pass on
// purpose.
class BenchTarget : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
};

constexpr int kValues = 100000;

// One parameter of each text form a register drive shows: decimals, signed,
// hexadecimal, time and an index list.
struct Forms {
    BenchTarget target;
    // The root is given the address of target, so target must stay declared above it: members are
    // built in order and destroyed in reverse.
    CParameterGroup root{&target};
    std::vector<CParameter*> parameters;

    Forms() {
        auto group = std::make_unique<CParameterGroup>(&root, L"Group", L"1", 0, 0, false);
        const CStringArray list = {L"Off", L"On", L"Auto", L"Manual"};
        struct Kind {
            int type, resolution, dataType;
            const CStringArray* list;
        } kinds[] = {{1, 100, 8, nullptr}, {1, 10, 2, nullptr}, {1, 1000, 8, nullptr},
                     {6, 1, 8, nullptr},   {7, 1, 8, nullptr},  {1, 1, 8, &list}};
        WORD reg = 101;
        for (const Kind& kind : kinds) {
            auto parameter = std::make_unique<CParameter>(group.get(), L"01", L"P", reg++, kind.type, 0.0, 0.0,
                                                          kind.resolution, L"", kind.dataType, kind.list, 1);
            // The pointer is taken before the move below, which leaves the local unique_ptr null.
            // The parameter itself stays at the same address when its ownership moves.
            parameters.push_back(parameter.get());
            group->AddChild(std::move(parameter));
        }
        root.AddChild(std::move(group));
    }
};

void BM_FormatValues(benchmark::State& state) {
    Forms forms;
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            CParameter* parameter = forms.parameters[static_cast<std::size_t>(i) % forms.parameters.size()];
            // A list parameter gets an index from 0 to 3, matching the four list entries. For the
            // others the cast wraps above 65535, so i = 65536 gives 0 and 99999 gives 34463.
            parameter->SetValue(static_cast<WORD>(parameter->IsValueList() ? i % 4 : i), false);
            benchmark::DoNotOptimize(parameter->GetStringValue());
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatValues)->Unit(benchmark::kMillisecond);

void BM_ParseValues(benchmark::State& state) {
    Forms forms;
    // The display texts of the same values, parsed back.
    std::vector<CString> texts(kValues);
    for (int i = 0; i < kValues; ++i) {
        // The same index rule as in the timed loop, so each text returns to the parameter that
        // produced it.
        CParameter* parameter = forms.parameters[static_cast<std::size_t>(i) % forms.parameters.size()];
        parameter->SetValue(static_cast<WORD>(parameter->IsValueList() ? i % 4 : i), false);
        texts[static_cast<std::size_t>(i)] = parameter->GetStringValue();
    }
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            CParameter* parameter = forms.parameters[static_cast<std::size_t>(i) % forms.parameters.size()];
            const CString& text = texts[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(parameter->IsValueList() ? parameter->SetValue(text) : parameter->SetStringValue(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ParseValues)->Unit(benchmark::kMillisecond);

// A register drive's tree: groups of 100 parameters, registers group x 100 + index.
struct Tree {
    BenchTarget target;
    CParameterGroup root{&target};
    explicit Tree(int parameters) {
        // Rounds the number of groups up: 625 parameters give seven groups, the last with 25.
        for (int g = 0; g * 100 < parameters; ++g) {
            auto group = std::make_unique<CParameterGroup>(&root, L"Group", CString::FormatC(L"%d", g + 1), 0, 0, false);
            for (int i = 0; i < 100 && g * 100 + i < parameters; ++i) {
                group->AddChild(std::make_unique<CParameter>(group.get(), CString::FormatC(L"%02d", i), L"P",
                                                             static_cast<WORD>((g + 1) * 100 + i), 1, 0.0, 0.0, 1, L"", 8,
                                                             nullptr, 0));
            }
            root.AddChild(std::move(group));
        }
    }
};

void BM_FindByRegister(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Tree tree(size);
    std::vector<CString> texts;
    // Takes every seventh register, 15 per full group, so the searches spread over the whole tree;
    // 5000 parameters give 750 texts.
    for (int g = 0; g * 100 < size; ++g)
        for (int i = 0; i < 100 && g * 100 + i < size; i += 7) texts.push_back(CString::FormatC(L"%d", (g + 1) * 100 + i));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CParameterGroup::FindChildByRegister(&tree.root, texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
    state.SetComplexityN(size);
}
// Range adds the powers of two between its ends, so the sizes are 625, 1024, 2048, 4096 and 5000.
BENCHMARK(BM_FindByRegister)->RangeMultiplier(2)->Range(625, 5000)->Complexity();

// The cost of the first search after a change of the tree: the index is rebuilt.
void BM_FindByRegisterAfterChange(benchmark::State& state) {
    Tree tree(5000);
    // The tree holds registers 100 to 5099, so 2550 is present: index 50 of group 25.
    CParameter* moved = static_cast<CParameter*>(CParameterGroup::FindChildByRegister(&tree.root, L"2550"));
    WORD reg = 60000;
    for (auto _ : state) {
        moved->GetControlParameter()->SetRegister(reg);
        benchmark::DoNotOptimize(CParameterGroup::FindChildByRegister(&tree.root, L"4999"));
        // Alternating two numbers makes each pass a real change of register, and both lie above
        // 5099, so they never collide with another parameter or with the 4999 searched for.
        reg = reg == 60000 ? 60001 : 60000;
    }
}
BENCHMARK(BM_FindByRegisterAfterChange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
