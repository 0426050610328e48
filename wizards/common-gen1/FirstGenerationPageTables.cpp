/*
 * Holds the page rows as data and offers Omit to leave some out for a drive model. Each table is a
 * function-local static, built on the first call and handed out as a const reference, so a model
 * copies it, calls Omit on the copy and gives that to its page. The remaining rows keep their
 * order, and numbers that a table does not contain are ignored.
 */
#include "FirstGenerationPageTables.h"

#include <algorithm>

namespace firstgen {

namespace {
using Kind = CFirstGenerationPage::Kind;

// Edits show the whole row, while lists show just the label unless other parts are passed.
Row Edit(const wchar_t* number, UINT label) { return {number, Kind::Edit, label, kWhole}; }
Row List(const wchar_t* number, UINT label, unsigned parts = kLabelOnly) { return {number, Kind::List, label, parts}; }

// Compares the number's text, so a row matches whichever string object the caller used.
bool Named(const Row& row, const Numbers& numbers) {
    return std::find(numbers.begin(), numbers.end(), CString(row.number)) != numbers.end();
}

void OmitRows(std::vector<Row>& rows, const Numbers& numbers) {
    std::erase_if(rows, [&](const Row& row) { return Named(row, numbers); });
}

void OmitNumbers(Numbers& order, const Numbers& numbers) {
    std::erase_if(order, [&](const CString& number) {
        return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    });
}
} // namespace

const ReferenceTable& Reference1Table() {
    static const ReferenceTable table{
        List(L"1103", 11010),
        {Edit(L"1104", 11020), Edit(L"1105", 11024)},
        {Edit(L"2001", 11028), Edit(L"2002", 11032)},
        {Edit(L"2007", 11036), Edit(L"2008", 11040)},
    };
    return table;
}

// The limits are the same drive parameters as in Reference1Table (2001, 2002, 2007, 2008) under
// other label ids, so both pages bind and write the same values.
const ReferenceTable& Reference2Table() {
    static const ReferenceTable table{
        List(L"1106", 11088),
        {Edit(L"1107", 11091), Edit(L"1108", 11096)},
        {Edit(L"2001", 11101), Edit(L"2002", 11105)},
        {Edit(L"2007", 11110), Edit(L"2008", 11115)},
    };
    return table;
}

// The groups fix the layout, followed by the load order and the save order. Each of the 20 rows
// must appear in both orders as well; a new row needs an entry in all three places.
const ProtectionsTable& Protections() {
    static const ProtectionsTable table{
        {
            {"limits", {Edit(L"2003", 7206), List(L"2014", 7207)}},
            {"faultEnables", {List(L"1601", 7205), List(L"1608", 7236), List(L"1609", 7237)}},
            {"emergencyStop", {List(L"2109", 7218), Edit(L"2208", 7208)}},
            {"faultFunctions",
             {List(L"3001", 7146), Edit(L"3021", 7241), Edit(L"3022", 7242), List(L"3003", 7219),
              List(L"3004", 7221)}},
            {"autoreset",
             {Edit(L"3101", 7223), Edit(L"3102", 7224), Edit(L"3103", 7225), List(L"3104", 7226),
              List(L"3105", 7227), List(L"3106", 7209), List(L"3107", 7228), List(L"3108", 7230)}},
        },
        {L"2003", L"2014", L"1601", L"1608", L"1609", L"2109", L"2208", L"3001", L"3003", L"3004", L"3021", L"3022",
         L"3101", L"3102", L"3103", L"3104", L"3105", L"3106", L"3107", L"3108"},
        // The analog input fault limits go before the external faults.
        {L"2003", L"2014", L"1601", L"1608", L"1609", L"2109", L"2208", L"3001", L"3021", L"3022", L"3003", L"3004",
         L"3101", L"3102", L"3103", L"3104", L"3105", L"3106", L"3107", L"3108"},
    };
    return table;
}

const LowNoiseTable& LowNoise() {
    static const LowNoiseTable table{
        // The switching frequency shows its unit, never its limits.
        {List(L"2606", 11147, CParameterPage::kLabel | CParameterPage::kUnit), List(L"2601", 11149),
         List(L"2501", 11151)},
        {Edit(L"2502", 11153), Edit(L"2503", 11158), Edit(L"2504", 11162), Edit(L"2505", 11166),
         Edit(L"2506", 11170), Edit(L"2507", 11174)},
    };
    return table;
}

// No column count is given, so each group keeps the default of 1.
const RelayTable& RelayOutputs() {
    static const RelayTable table{{
        {11183,
         "useDelays1",
         {List(L"1401", 7273), List(L"1402", 7283), List(L"1403", 7284)},
         {Edit(L"1404", 7272), Edit(L"1405", 7288), Edit(L"1406", 7289), Edit(L"1407", 7293), Edit(L"1408", 7297),
          Edit(L"1409", 7301)}},
        {11184,
         "useDelays2",
         {List(L"1410", 7274), List(L"1411", 7305), List(L"1412", 7306)},
         {Edit(L"1413", 7275), Edit(L"1414", 7307), Edit(L"1415", 7314), Edit(L"1416", 7318), Edit(L"1417", 7322),
          Edit(L"1418", 7326)}},
    }};
    return table;
}

// The source row is not a candidate: naming its number here leaves select in place.
void Omit(ReferenceTable& table, const Numbers& numbers) {
    OmitRows(table.scaling, numbers);
    OmitRows(table.speedLimits, numbers);
    OmitRows(table.frequencyLimits, numbers);
}

// Rows and both orders are pruned together, or an order would still name a number without a row.
// Omitting 3021 and 3022 cuts faultFunctions from five rows to three and each order from 20
// numbers to 18. A group that loses all its rows stays in the table, empty.
void Omit(ProtectionsTable& table, const Numbers& numbers) {
    for (ProtectionsTable::Group& group : table.groups) OmitRows(group.rows, numbers);
    OmitNumbers(table.loadOrder, numbers);
    OmitNumbers(table.saveOrder, numbers);
}

// Omitting 2601, for example, leaves 2606 and 2501 in lists and does not touch the critical
// speeds.
void Omit(LowNoiseTable& table, const Numbers& numbers) {
    OmitRows(table.lists, numbers);
    OmitRows(table.criticalSpeeds, numbers);
}

} // namespace firstgen
