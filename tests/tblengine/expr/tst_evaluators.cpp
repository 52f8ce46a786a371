/*
 * Checks when a live evaluator tells its handlers that its value may have changed, and that
 * value() then gives the new result. RefreshCounter counts the calls; each case attaches counters
 * to evaluators of a table or record, changes something and compares the counts. What matters is
 * what an expression reads: its own record's fields, other tables, its position or its tag. The
 * counts add up within a case, so the order of the changes is part of the expectation.
 */
#include "ExprFixture.h"

namespace {

class RefreshCounter : public ITBLEvaluatorRefreshValueEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLEvaluatorRefreshValueEvent) {
            *out = static_cast<ITBLEvaluatorRefreshValueEvent*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Really counts, unlike a constant, so that a case can prove that addEvent takes no reference.
    // The handler must therefore outlive its registration, which is why the cases declare counters
    // before evaluators.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    void evaluatorRefreshValue(ITBLExprEvaluator* e) override
    {
        ++calls;
        last = e;
    }
    int calls = 0;
    int refs = 1;
    // Not a counted reference: it is only compared with the evaluator and must not be used after
    // that is released.
    ITBLExprEvaluator* last = nullptr;
};

} // namespace

TEST(TblengineExprEvaluators, RefreshOncePerChangeOrBracketAndNeverAfterRelease)
{
    Site s;
    RefreshCounter h;
    Ref<ITBLExprEvaluator> ev = s.element->createEvaluator("sum(Qty)");
    ev->addEvent(&h, nullptr);
    // The second registration of the same handler must not double the calls, as the count of 1
    // after the next change shows.
    ev->addEvent(&h, nullptr);
    EXPECT_EQ(h.refs, 1) << "handlers are not counted";

    s.e1->setAsInteger("Qty", 10);
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(h.last, ev.get());
    Ref<IXPRData> v = ev->value();
    // The sum is now 10 + 2 + 1.
    EXPECT_EQ(v->asInteger(), 13);

    s.m.model->beginUpdate();
    s.e1->setAsInteger("Qty", 1);
    s.e2->setAsInteger("Qty", 1);
    Ref<ITBLRecord> r = s.element->newRecord();
    s.element->append(r.get());
    // Ending this inner bracket must not refresh yet; only the outermost endUpdate does, once for
    // all the changes made since the first begin.
    s.m.model->beginUpdate();
    s.element->moveRecord(0, 1);
    s.m.model->endUpdate();
    EXPECT_EQ(h.calls, 1) << "nothing inside the bracket";
    s.m.model->endUpdate();
    EXPECT_EQ(h.calls, 2);

    s.element->clear();
    EXPECT_EQ(h.calls, 3) << "a compound change refreshes once";

    // Other tables do not concern it.
    s.f1->setAsString("Name", "X");
    EXPECT_EQ(h.calls, 3);

    // Releasing the last reference ends the notifications. The append below would concern
    // sum(Qty), so an unchanged count shows that the handler is no longer reached.
    ev = Ref<ITBLExprEvaluator>();
    s.f1->setAsString("Name", "Y");
    Ref<ITBLRecord> again = s.element->newRecord();
    s.element->append(again.get());
    EXPECT_EQ(h.calls, 3);
}

TEST(TblengineExprEvaluators, RecordEvaluatorsFollowTheirRecordOrWhatTheyRead)
{
    Site s;
    RefreshCounter own, wide;
    Ref<ITBLExprEvaluator> ownEv = s.e1->createEvaluator("Qty * 2");
    // The path leaves the record, so this evaluator listens to the whole element and floor tables.
    // It is refreshed even by e2, which its value does not use, while Qty * 2 follows only e1.
    Ref<ITBLExprEvaluator> wideEv = s.e1->createEvaluator("Floor.Name + '/' + Name");
    ownEv->addEvent(&own, nullptr);
    wideEv->addEvent(&wide, nullptr);
    s.e2->setAsInteger("Qty", 7);
    EXPECT_EQ(own.calls, 0);
    s.e1->setAsInteger("Qty", 7);
    EXPECT_EQ(own.calls, 1);
    Ref<IXPRData> v = ownEv->value();
    EXPECT_EQ(v->asInteger(), 14);
    EXPECT_EQ(wide.calls, 2) << "it reads the element table";
    s.f1->setAsString("Name", "Ground");
    EXPECT_EQ(wide.calls, 3);
    Ref<IXPRData> w = wideEv->value();
    EXPECT_EQ(w->asString(), QString("Ground/Beam-1"));
    // Another expression can be evaluated in the same record's context, here 1 + 100, without
    // replacing the evaluator's own.
    Ref<IXPRData> e = wideEv->evaluate("@ID + 100");
    EXPECT_EQ(e->asInteger(), 101);

    Ref<ITBLField> f = s.e1->fieldByName("Weight");
    Ref<ITBLExprEvaluator> fe = f->evaluator();
    Ref<IXPRData> fv = fe->value();
    EXPECT_DOUBLE_EQ(fv->asFloat(), 12.5);
    // A text that cannot be parsed already fails on creation, not at the first value().
    EXPECT_NE(errorOf([&] { Ref<ITBLExprEvaluator> bad = s.e1->createEvaluator("Qty +"); }), QString());
}

TEST(TblengineExprEvaluators, PositionReadersFollowOtherRecordsMovingPlainOnesDoNot)
{
    Site s;
    RefreshCounter pos, plain;
    Ref<ITBLExprEvaluator> posEv = s.e2->createEvaluator("@Index * 10");
    Ref<ITBLExprEvaluator> plainEv = s.e2->createEvaluator("Qty * 2");
    posEv->addEvent(&pos, nullptr);
    plainEv->addEvent(&plain, nullptr);
    // Reads the value afresh each time, since an IXPRData fetched before a move holds the earlier
    // result.
    auto position = [&] { Ref<IXPRData> v = posEv->value(); return v->asInteger(); };
    ASSERT_EQ(position(), 10);

    Ref<ITBLRecord> r = s.element->newRecord();
    s.element->insertRecord(0, r.get());
    EXPECT_EQ(pos.calls, 1);
    EXPECT_EQ(position(), 20);
    // The new record goes from the front to the end, so e2 returns from index 2 to 1 and the value
    // from 20 to 10.
    s.element->moveRecord(0, 3);
    EXPECT_EQ(pos.calls, 2);
    EXPECT_EQ(position(), 10);
    // With e1 gone, e2 becomes the first record, at index 0.
    s.element->deleteRecord(s.e1.get());
    EXPECT_EQ(pos.calls, 3);
    EXPECT_EQ(position(), 0);
    s.element->sortByField("Order");
    EXPECT_EQ(pos.calls, 4);
    s.e3->setAsInteger("Qty", 9);
    EXPECT_EQ(pos.calls, 4) << "another record's field leaves the position alone";

    EXPECT_EQ(plain.calls, 0);
    Ref<IXPRData> v = plainEv->value();
    EXPECT_EQ(v->asInteger(), 4);
}

TEST(TblengineExprEvaluators, TagReadersFollowTagWritesAndRenamesReachNameReaders)
{
    Site s;
    RefreshCounter tag, plain, named;
    Ref<ITBLExprEvaluator> tagEv = s.e2->createEvaluator("@Tag + 1");
    Ref<ITBLExprEvaluator> plainEv = s.e2->createEvaluator("Qty * 2");
    Ref<ITBLExprEvaluator> namedEv = s.floor->createEvaluator("Sum(Element.Qty)");
    tagEv->addEvent(&tag, nullptr);
    plainEv->addEvent(&plain, nullptr);
    namedEv->addEvent(&named, nullptr);

    s.e2->setTag(5);
    EXPECT_EQ(tag.calls, 1);
    Ref<IXPRData> v = tagEv->value();
    EXPECT_EQ(v->asInteger(), 6);
    s.e2->setTag(5);
    EXPECT_EQ(tag.calls, 1) << "the same tag again changes nothing";
    s.e1->setTag(7);
    EXPECT_EQ(tag.calls, 1) << "another record's tag";
    EXPECT_EQ(plain.calls, 0);

    s.element->setName("Member");
    // The count is 1, so the tag writes above did not reach this evaluator. The rename does,
    // because its expression finds the table by name, and value() then throws, as Element no
    // longer exists.
    EXPECT_EQ(named.calls, 1);
    EXPECT_THROW(namedEv->value(), TBXException);
}

TEST(TblengineExprEvaluators, SchemaEditsReachLiveEvaluators)
{
    Site s;
    RefreshCounter h;
    Ref<ITBLExprEvaluator> ev = s.e1->createEvaluator("Qty * 2");
    Ref<ITBLExprEvaluator> list = s.element->createEvaluator("Sum(Qty)");
    ev->addEvent(&h, nullptr);
    Ref<ITBLTableSchema> schema = s.element->tableSchema();
    Ref<ITBLFieldSchemas> fs = schema->fieldSchemas();

    // The field moves: the evaluator must not read what now sits in its old place.
    Ref<ITBLFieldSchema> extra = fs->insert(1, tbl::FieldData);
    // Each schema edit counts, even before the new field has a name; the rename that follows
    // brings the second refresh.
    EXPECT_EQ(h.calls, 1) << "a schema edit of its table concerns it";
    extra->setFieldName("Extra");
    EXPECT_EQ(h.calls, 2);
    Ref<IXPRData> v = ev->value();
    EXPECT_EQ(v->asInteger(), 6);
    Ref<IXPRData> sum = list->value();
    EXPECT_EQ(sum->asInteger(), 6);

    Ref<ITBLFieldSchema> qty = fs->fieldSchemaByName("Qty");
    qty->setDataType(tbl::DataDouble);
    EXPECT_EQ(h.calls, 3);
    fs->removeAt(fs->indexOf("Qty"));
    // With its field gone, the evaluator must report the unknown name instead of giving its last
    // number.
    EXPECT_EQ(errorOf([&] { Ref<IXPRData> gone = ev->value(); }), QString("Unknown identifier [Qty]"));
}

TEST(TblengineExprEvaluators, RemovedHandlerIsNotCalledWhileOthersHoldTheEvaluator)
{
    Site s;
    RefreshCounter gone;
    RefreshCounter stays;
    Ref<ITBLExprEvaluator> ev = s.element->createEvaluator("sum(Qty)");
    Ref<ITBLExprEvaluator> other = ev;
    ev->addEvent(&gone, nullptr);
    ev->addEvent(&stays, nullptr);
    ev->removeEvent(&gone);
    // Removing a null handler is allowed and leaves the other registrations alone.
    ev->removeEvent(nullptr);
    ev = Ref<ITBLExprEvaluator>();

    s.e1->setAsInteger("Qty", 10);
    EXPECT_EQ(gone.calls, 0);
    EXPECT_EQ(stays.calls, 1) << "the second reference keeps the evaluator and its other handlers";
}
