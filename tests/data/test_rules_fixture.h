// Scripted random draws for the rule tests. CalcRandomNr(lo, hi) answers
// lo + raw % (hi - lo), so a test queues raw = wanted - lo for each draw,
// in the order the rule makes them, and checks that all were used.
#pragma once

#include <deque>
#include <initializer_list>

#include "base/random.h"

class RuleDraws {
  public:
    RuleDraws() { rndSetSource(&RuleDraws::next); }
    ~RuleDraws() {
        rndSetSource(nullptr);
        queue().clear();
    }
    void push(std::initializer_list<uint32_t> raws) {
        for (uint32_t r : raws)
            queue().push_back(r);
    }
    size_t left() const { return queue().size(); }
    // Draws made past the end of the script (a rule that drew more than it should).
    static int &overdrawn() {
        static int n;
        return n;
    }

  private:
    static std::deque<uint32_t> &queue() {
        static std::deque<uint32_t> q;
        return q;
    }
    static uint32_t next() {
        if (queue().empty()) {
            overdrawn()++;
            return 0;
        }
        uint32_t v = queue().front();
        queue().pop_front();
        return v;
    }
};

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/memory.h"
#include "data/dataappl.h"
#include "data/datahooks.h"
#include "data/datasearch.h"

// Ability objects of the standard edition, by trouble key 20..26.
constexpr uint32_t abilityOf(uint32_t key) {
    return 140 + (key - 20);
}

// A bare world: an empty store, no relations, stand-in hooks, a clean
// Search. Objects and pairs are made directly, without files.
class RulesWorld : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        before = memGetAllocatedMem();
        dbInit();
        hxResetRuleHooks();
        Search = SearchRecord{};
        hasAlarmRelationID = 0;
        hasPowerRelationID = 0;
        RuleDraws::overdrawn() = 0;
        make<PersonRecord>(DB_NIKO, Object_Person);
        for (uint32_t key = 20; key <= 26; key++)
            make<AbilityRecord>(abilityOf(key), Object_Ability);
    }
    void TearDown() override {
        EXPECT_EQ(RuleDraws::overdrawn(), 0) << "a rule drew more numbers than scripted";
        RemRelations(0, 0);
        dbDone();
        hxResetRuleHooks();
        setup.addOn = 0;
        EXPECT_EQ(memGetAllocatedMem(), before);
    }

    template <typename R> R *make(uint32_t nr, uint32_t type, const char *name = nullptr) {
        return static_cast<R *>(dbCreateObject(nr, type, sizeof(R), name, 0));
    }
    // A person with the given attributes 0.. (the rest 0).
    PersonRecord *person(uint32_t nr, std::initializer_list<uint8_t> attrs) {
        PersonRecord *p = dbGet<PersonRecord>(nr);
        if (!p) p = make<PersonRecord>(nr, Object_Person);
        int i = 0;
        for (uint8_t a : attrs)
            p->Attr[i++] = a;
        return p;
    }
    // Sets one attribute by number, for the attributes a case is about.
    PersonRecord *attrs(uint32_t nr, std::initializer_list<std::pair<int, uint8_t>> values) {
        PersonRecord *p = person(nr, {});
        for (auto [a, v] : values)
            p->Attr[a] = v;
        return p;
    }
    void link(uint32_t left, uint32_t id, uint32_t right, uint32_t parameter = NO_PARAMETER) {
        AddRelation(id);
        ASSERT_NE(SetP(dbGetObject(left), id, dbGetObject(right), parameter), 0u);
    }
    uint32_t param(uint32_t left, uint32_t id, uint32_t right) {
        return GetP(dbGetObject(left), id, dbGetObject(right));
    }
    void ability(uint32_t nr, uint32_t key, uint32_t level) {
        link(nr, REL_HAS, abilityOf(key), level);
    }
    void ensure(uint32_t nr, uint32_t type) {
        if (!dbGetObject(nr)) dbCreateObject(nr, type, dbMemSizeOfType(type), nullptr, 0);
    }

    RuleDraws draws;
    int32_t before = 0;
};
