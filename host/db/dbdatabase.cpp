// The database: object table, default drawing, reactors, undo, entity names.
#include "host/db/dbdatabase.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/db/dbdict.h"
#include "host/db/dbentity.h"
#include "host/db/dbsymtb.h"
#include "host/util/nocase.h"
#include "host/util/snapshot.h"
#include "host/win/textutil.h"

namespace {

// Maps each live database's serial to it, so zcdbGetObjectId can turn the first half of an
// ads_name back into a database. The constructor adds the entry and the destructor removes it, so
// a name kept from a destroyed database no longer resolves.
std::unordered_map<std::int64_t, ZcDbDatabase*>& databasesBySerial() {
    static std::unordered_map<std::int64_t, ZcDbDatabase*> map;
    return map;
}

// Serials start at 1 and only grow, so none is reused within the process and none is 0: the (0, 0)
// name zcdbGetAdsName gives a null id never finds a database.
std::int64_t g_nextSerial = 1;
// Not owned. The destructor clears it when it points at the dying database.
ZcDbDatabase* g_workingDb = nullptr;

// Adds a new table object to `db` and closes it. Closing is needed because attach leaves every
// appended object open for write. The tables take their handles in the order buildTables makes
// them.
template <class Table>
ZcDbObjectId makeTable(ZcDbDatabase* db) {
    auto* t = new Table;
    ZcDbObjectId id;
    db->addZcDbObject(id, t);
    t->close();
    return id;
}

// Opens the table for write and adds a record of that name. When add fails the record is deleted
// here and null is returned; otherwise the record comes back still open, and every caller in this
// file closes it.
template <class Record>
Record* addRecord(ZcDbObjectId tableId, const std::string& name) {
    ZcDbSymbolTable* table = nullptr;
    if (zcdbOpenObject(table, tableId, ZcDb::kForWrite) != Zcad::eOk) return nullptr;
    auto* rec = new Record;
    rec->setName(name);
    if (table->add(rec) != Zcad::eOk) {
        delete rec;
        rec = nullptr;
    }
    table->close();
    return rec;
}

}  // namespace

ZCDB_DEFINE_HOST_CLASS(ZcDbDatabase, ZcRxObject, "AcDbDatabase", "", false)

ZcDbDatabase* zcdbCurDwg() {
    return g_workingDb;
}
void zcdbSetCurDwg(ZcDbDatabase* db) {
    g_workingDb = db;
}
ZcDbHostApplicationServices* zcdbHostApplicationServices() {
    static ZcDbHostApplicationServices services;
    return &services;
}

// Recording is switched off only while the tables are built, then set back to what it was. The
// serial comes from the initialiser, before the database is registered under it.
ZcDbDatabase::ZcDbDatabase(bool buildDefaultDrawing) : m_serial(g_nextSerial++) {
    zcrxClassDictionaryPtr();  // the classes exist before any object is made
    databasesBySerial()[m_serial] = this;
    bool recording = m_undo.recording();
    m_undo.setRecording(false);  // a new drawing has nothing to undo
    buildTables(buildDefaultDrawing);
    m_undo.setRecording(recording);
}

ZcDbDatabase::~ZcDbDatabase() {
    databasesBySerial().erase(m_serial);
    if (g_workingDb == this) g_workingDb = nullptr;
    // Objects go before their stubs; none touches another while dying.
    m_stubs.forEach([](const ZcDbStub& s) { const_cast<ZcDbStub&>(s).object.reset(); });
}

// Null for any serial not registered, including one whose database has been destroyed.
ZcDbDatabase* ZcDbDatabase::fromSerial(std::int64_t serial) {
    auto it = databasesBySerial().find(serial);
    return it == databasesBySerial().end() ? nullptr : it->second;
}

// Always makes the nine symbol tables and the named-object dictionary. Without `defaultDrawing`
// they are left empty, with no layer "0", no model space and no current layer.
void ZcDbDatabase::buildTables(bool defaultDrawing) {
    m_blockTable = makeTable<ZcDbBlockTable>(this);
    m_layerTable = makeTable<ZcDbLayerTable>(this);
    m_linetypeTable = makeTable<ZcDbLinetypeTable>(this);
    m_textStyleTable = makeTable<ZcDbTextStyleTable>(this);
    m_regAppTable = makeTable<ZcDbRegAppTable>(this);
    m_dimStyleTable = makeTable<ZcDbDimStyleTable>(this);
    m_viewTable = makeTable<ZcDbViewTable>(this);
    m_ucsTable = makeTable<ZcDbUCSTable>(this);
    m_viewportTable = makeTable<ZcDbViewportTable>(this);
    m_namedDict = makeTable<ZcDbDictionary>(this);
    if (!defaultDrawing) return;

    // Runs first, so linetypes and layer "0" exist before the other records. Each record is closed
    // only when it was actually added.
    addStandardRecords();
    if (auto* style = addRecord<ZcDbTextStyleTableRecord>(m_textStyleTable, "STANDARD")) style->close();
    if (auto* app = addRecord<ZcDbRegAppTableRecord>(m_regAppTable, "ACAD")) app->close();
    if (auto* dim = addRecord<ZcDbDimStyleTableRecord>(m_dimStyleTable, "STANDARD")) dim->close();
    if (auto* vp = addRecord<ZcDbViewportTableRecord>(m_viewportTable, "*Active")) vp->close();
    if (auto* ms = addRecord<ZcDbBlockTableRecord>(m_blockTable, "*Model_Space")) {
        m_modelSpace = ms->objectId();
        ms->close();
    }
    if (auto* ps = addRecord<ZcDbBlockTableRecord>(m_blockTable, "*Paper_Space")) {
        m_paperSpace = ps->objectId();
        ps->close();
    }
    // The two sub-dictionaries are made under the named-object dictionary. One that setAt rejects
    // is deleted here; one it takes is closed, since the dictionary now holds it.
    ZcDbDictionary* nod = nullptr;
    if (zcdbOpenObject(nod, m_namedDict, ZcDb::kForWrite) == Zcad::eOk) {
        for (const char* key : {"ACAD_GROUP", "ACAD_LAYOUT"}) {
            auto* sub = new ZcDbDictionary;
            if (nod->setAt(key, sub) == Zcad::eOk)
                sub->close();
            else
                delete sub;
        }
        nod->close();
    }
}

// Adds each record only when it is missing, so it can also run on a drawing that already has some
// of them. Layer "0" becomes the current layer only when no current layer is set; if "0" already
// exists, the return leaves m_clayer untouched.
void ZcDbDatabase::addStandardRecords() {
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        if (!recordId(m_linetypeTable, name).isNull()) continue;
        if (auto* lt = addRecord<ZcDbLinetypeTableRecord>(m_linetypeTable, name)) {
            if (std::string(name) == "Continuous") lt->setComments("Solid line");
            lt->close();
        }
    }
    if (!recordId(m_layerTable, "0").isNull()) return;
    if (auto* layer = addRecord<ZcDbLayerTableRecord>(m_layerTable, "0")) {
        if (m_clayer.isNull()) m_clayer = layer->objectId();
        layer->close();
    }
}

// Gives every layer name an entity uses a layer record when the table lacks one. Entities with an
// empty layer name are skipped. For example, 10,000 entities on "A" and 5 on "a" cost two table
// lookups, and recordId decides whether they name the same record.
void ZcDbDatabase::addLayersOfEntities() {
    // Entities far outnumber their layers: the table is asked once per
    // spelling. The views stay valid, as adding records moves no entity.
    std::unordered_set<std::string_view> asked;
    for (ZcDbObjectId id : allObjectIds()) {
        const auto* ent = ZcDbEntity::cast(id.stub()->object.get());
        if (!ent || ent->layer().empty() || !asked.insert(ent->layer()).second) continue;
        if (!recordId(m_layerTable, ent->layer()).isNull()) continue;
        if (auto* layer = addRecord<ZcDbLayerTableRecord>(m_layerTable, ent->layer())) layer->close();
    }
}

// ------------------------------------------------------------------ objects

ZcDbStub* ZcDbDatabase::newStub(ZcDbHandle handle) {
    // Files the stub under its handle and moves m_nextHandle past it. With next at 0x20, a stub
    // for 0x40 makes next 0x41, while a stub for 0x10 leaves next as it was.
    ZcDbStub* stub = m_stubs.emplace_back();
    stub->db = this;
    stub->handle = handle;
    m_byHandle.insert(handle.value(), stub);
    if (!(handle < m_nextHandle)) m_nextHandle = ZcDbHandle(handle.value() + 1);
    return stub;
}

// The same as the overload below, with the new id discarded.
Zcad::ErrorStatus ZcDbDatabase::addZcDbObject(ZcDbObject* obj) {
    ZcDbObjectId id;
    return addZcDbObject(id, obj);
}

// Picks the handle in this order. A handle read from a file is kept when no object holds it; a
// stub reserved for it without an object is filled. When an object already holds that handle, the
// next free handle is used instead. Only a taken next handle fails, with eDuplicateKey.
Zcad::ErrorStatus ZcDbDatabase::addZcDbObject(ZcDbObjectId& id, ZcDbObject* obj) {
    id = ZcDbObjectId();
    if (!obj) return Zcad::eNullObjectPointer;
    if (obj->m_stub) return Zcad::eAlreadyInDb;
    // A handle read from a file is kept when it is free.
    ZcDbHandle h = obj->m_fileHandle;
    ZcDbStub* stub = nullptr;
    if (!h.isNull()) {
        // Free, or reserved by a reader that met a reference to it first.
        stub = m_byHandle.find(h.value());
        if (stub && stub->object) h = ZcDbHandle(), stub = nullptr;
    }
    if (h.isNull()) {
        h = m_nextHandle;
        stub = m_byHandle.find(h.value());
        if (stub && stub->object) return Zcad::eDuplicateKey;
    }
    return attach(id, obj, stub ? stub : newStub(h));
}

// Unlike addZcDbObject, there is no fallback: the exact handle or an error. A null handle gives
// eInvalidInput.
Zcad::ErrorStatus ZcDbDatabase::addZcDbObjectWithHandle(ZcDbObjectId& id, ZcDbObject* obj,
                                                        ZcDbHandle handle) {
    id = ZcDbObjectId();
    if (!obj) return Zcad::eNullObjectPointer;
    if (obj->m_stub) return Zcad::eAlreadyInDb;
    if (handle.isNull()) return Zcad::eInvalidInput;
    ZcDbStub* stub = m_byHandle.find(handle.value());
    if (stub && stub->object) return Zcad::eDuplicateKey;
    // A stub found was reserved by a reader that met a reference first.
    return attach(id, obj, stub ? stub : newStub(handle));
}

// The stub takes ownership of `obj`. The object is left open for write with its append pending, so
// the caller must close it. The file handle is cleared so that a later append cannot reuse it.
// subAppendedToDb runs last, once id, undo entry and xdata index are all in place.
Zcad::ErrorStatus ZcDbDatabase::attach(ZcDbObjectId& id, ZcDbObject* obj, ZcDbStub* stub) {
    stub->object.reset(obj);
    obj->m_stub = stub;
    obj->m_fileHandle = ZcDbHandle();
    obj->m_writeOpen = true;
    obj->m_pendingAppend = true;
    noteOpened(stub);
    id = ZcDbObjectId(stub);
    if (m_undo.recording()) m_undo.recordAppend(stub);
    if (!obj->m_xdata.empty()) noteXData(stub, obj->m_xdata);
    obj->subAppendedToDb(this);
    return Zcad::eOk;
}

// Each spelling of an application name is upper-cased once and cached in m_xdataKeys. The stub is
// then indexed under that capital key, so "acad" and "ACAD" share one entry.
void ZcDbDatabase::noteXData(ZcDbStub* stub, const std::vector<ZcDbXDataApp>& apps) {
    for (const ZcDbXDataApp& app : apps) {
        auto key = m_xdataKeys.find(app.app);
        if (key == m_xdataKeys.end()) key = m_xdataKeys.emplace(app.app, host::toUpper(app.app)).first;
        m_xdataIndex[key->second].insert(stub);
    }
}

// With createIfNotFound, an unknown handle gets an empty stub reserved. A later addZcDbObject or
// addZcDbObjectWithHandle fills that stub, so references met before their object already hold its
// id. The reservation also raises m_nextHandle.
Zcad::ErrorStatus ZcDbDatabase::getZcDbObjectId(ZcDbObjectId& id, bool createIfNotFound,
                                                const ZcDbHandle& handle) {
    id = ZcDbObjectId();
    if (handle.isNull()) return Zcad::eInvalidInput;
    if (ZcDbStub* stub = m_byHandle.find(handle.value())) {
        id = ZcDbObjectId(stub);
        return Zcad::eOk;
    }
    if (!createIfNotFound) return Zcad::eKeyNotFound;
    id = ZcDbObjectId(newStub(handle));
    return Zcad::eOk;
}

// Returns an id even for a stub reserved without an object. The id is null only when the handle
// was never filed.
ZcDbObjectId ZcDbDatabase::objectIdOf(const ZcDbHandle& handle) const {
    return ZcDbObjectId(m_byHandle.find(handle.value()));
}

// Lists every stub, including reserved ones with no object and erased ones.
std::vector<ZcDbObjectId> ZcDbDatabase::allObjectIds() const {
    std::vector<ZcDbObjectId> out;
    out.reserve(m_stubs.size());
    m_stubs.forEach([&](const ZcDbStub& s) { out.push_back(ZcDbObjectId(const_cast<ZcDbStub*>(&s))); });
    return out;
}

// Walks every stub, unlike objectsLeftOpen, which walks only the opened list.
std::vector<const ZcDbObject*> ZcDbDatabase::openObjects() const {
    std::vector<const ZcDbObject*> out;
    m_stubs.forEach([&](const ZcDbStub& s) {
        if (s.object && (s.object->m_writeOpen || s.object->m_readers > 0)) out.push_back(s.object.get());
    });
    return out;
}

// Keeps the stubs open now, each once, in creation order.
void ZcDbDatabase::trimOpened() {
    // An object opened several times is pushed several times. Sorting by handle puts those repeats
    // next to each other so that unique can drop them.
    std::erase_if(m_opened, [](const ZcDbStub* s) {
        return !s->object || (!s->object->m_writeOpen && s->object->m_readers == 0);
    });
    std::sort(m_opened.begin(), m_opened.end(),
              [](const ZcDbStub* a, const ZcDbStub* b) { return a->handle < b->handle; });
    m_opened.erase(std::unique(m_opened.begin(), m_opened.end()), m_opened.end());
}

// Every open is pushed, repeats included. A trim runs once the list passes twice the stub count
// plus 1024; with 500 stubs that happens at 2,025 entries.
void ZcDbDatabase::noteOpened(ZcDbStub* stub) {
    m_opened.push_back(stub);
    // Without a command processor asking, the list is trimmed to what is
    // still open, which keeps it as long as the work done since.
    if (m_opened.size() > 2 * m_stubs.size() + 1024) trimOpened();
}

// Only the most recent entry is popped. A stub closed out of order stays in the list until the
// next trim drops it.
void ZcDbDatabase::noteClosed(ZcDbStub* stub) {
    // Most objects are closed before the next one is opened: forgetting them
    // at once keeps a walk over the drawing from filling the list with
    // closed objects that a trim would have to visit again.
    if (!m_opened.empty() && m_opened.back() == stub) m_opened.pop_back();
}

// The trim comes first, so the result lists only objects open now, each once, in handle order.
std::vector<const ZcDbObject*> ZcDbDatabase::objectsLeftOpen() {
    // An object still open stays listed: it is reported after every command
    // until it is closed, as a walk over the drawing would.
    trimOpened();
    std::vector<const ZcDbObject*> out;
    out.reserve(m_opened.size());
    for (const ZcDbStub* s : m_opened) out.push_back(s->object.get());
    return out;
}

// ------------------------------------------------------------------ tables

template <class T>
static Zcad::ErrorStatus openAs(T*& t, ZcDbObjectId id, ZcDb::OpenMode mode) {
    // Fails as zcdbOpenObject does when the stored id is not of type T.
    return zcdbOpenObject(t, id, mode);
}

// Each getter opens an id that buildTables stored; the caller must close what it gets.
Zcad::ErrorStatus ZcDbDatabase::getBlockTable(ZcDbBlockTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_blockTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getLayerTable(ZcDbLayerTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_layerTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getLinetypeTable(ZcDbLinetypeTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_linetypeTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getTextStyleTable(ZcDbTextStyleTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_textStyleTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getRegAppTable(ZcDbRegAppTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_regAppTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getDimStyleTable(ZcDbDimStyleTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_dimStyleTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getViewTable(ZcDbViewTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_viewTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getUCSTable(ZcDbUCSTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_ucsTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getViewportTable(ZcDbViewportTable*& t, ZcDb::OpenMode m) {
    return openAs(t, m_viewportTable, m);
}
Zcad::ErrorStatus ZcDbDatabase::getNamedObjectsDictionary(ZcDbDictionary*& d, ZcDb::OpenMode m) {
    return openAs(d, m_namedDict, m);
}

// Null when the table id is null, its object is gone, or it is not a symbol table. Otherwise it is
// whatever getAt leaves in an id that starts null; getAt's status is ignored.
ZcDbObjectId ZcDbDatabase::recordId(ZcDbObjectId tableId, std::string_view name) const {
    if (tableId.isNull() || !tableId.stub()->object) return ZcDbObjectId();
    auto* table = ZcDbSymbolTable::cast(tableId.stub()->object.get());
    ZcDbObjectId id;
    if (table) table->getAt(name, id);
    return id;
}

// The cached id is looked up again by name only when it is null or erased.
ZcDbObjectId ZcDbDatabase::modelSpaceId() const {
    if (m_modelSpace.isNull() || m_modelSpace.isErased())
        m_modelSpace = recordId(m_blockTable, "*Model_Space");
    return m_modelSpace;
}

ZcDbObjectId ZcDbDatabase::paperSpaceId() const {
    if (m_paperSpace.isNull() || m_paperSpace.isErased())
        m_paperSpace = recordId(m_blockTable, "*Paper_Space");
    return m_paperSpace;
}

// The checks run in order: null or no object, another database, not a layer record, erased. Any
// failure leaves the current layer unchanged.
Zcad::ErrorStatus ZcDbDatabase::setClayer(ZcDbObjectId layerId) {
    if (layerId.isNull() || !layerId.stub()->object) return Zcad::eNullObjectId;
    if (layerId.database() != this) return Zcad::eWrongDatabase;
    if (!ZcDbLayerTableRecord::cast(layerId.stub()->object.get())) return Zcad::eWrongObjectType;
    if (layerId.isErased()) return Zcad::eWasErased;
    m_clayer = layerId;
    return Zcad::eOk;
}

// ---------------------------------------------------------------- reactors

void ZcDbDatabase::addReactor(ZcDbDatabaseReactor* r) {
    // Null and repeats are ignored. Only the pointer is kept; removeReactor just forgets it.
    if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}

void ZcDbDatabase::removeReactor(ZcDbDatabaseReactor* r) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), r), m_reactors.end());
}

bool ZcDbDatabase::hasReactor(const ZcDbDatabaseReactor* r) const {
    return std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end();
}

// A reactor may remove itself (or others) while being notified: walk a copy
// and skip the ones gone meanwhile.
#define ZCDB_FOR_EACH_REACTOR(CALL)                                 \
    const host::Snapshot<ZcDbDatabaseReactor> snapshot(m_reactors); \
    for (ZcDbDatabaseReactor * r : snapshot)                        \
        if (std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end()) r->CALL

// A reactor added during a notification is not in the snapshot, so it is not called this time.
void ZcDbDatabase::notifyAppended(const ZcDbObject* obj) {
    ZCDB_FOR_EACH_REACTOR(objectAppended(this, obj));
}
void ZcDbDatabase::notifyOpenedForModify(const ZcDbObject* obj) {
    ZCDB_FOR_EACH_REACTOR(objectOpenedForModify(this, obj));
}
void ZcDbDatabase::notifyModified(const ZcDbObject* obj) {
    ZCDB_FOR_EACH_REACTOR(objectModified(this, obj));
}
void ZcDbDatabase::notifyErased(const ZcDbObject* obj, bool erased) {
    ZCDB_FOR_EACH_REACTOR(objectErased(this, obj, erased));
}

// -------------------------------------------------------------------- undo

ZcDbUndoJournal::Group& ZcDbUndoJournal::current() {
    // At depth 0, one implicit group is opened, and later records join it until beginGroup, mark
    // or an undo ends it. Inside an explicit group the group returned is the one beginGroup
    // pushed.
    if (m_depth == 0 && !m_implicitOpen) {
        m_groups.emplace_back();
        m_implicitOpen = true;
    }
    return m_groups.back();
}

// Only the outermost call pushes a group: begin, begin, end, end makes one group.
void ZcDbUndoJournal::beginGroup() {
    if (m_depth++ > 0) return;
    m_implicitOpen = false;
    m_groups.emplace_back();
}

// At depth 0 this does nothing, and it does not end an implicit group.
void ZcDbUndoJournal::endGroup() {
    if (m_depth == 0) return;
    --m_depth;
}

// The mark ends any implicit group, so records after it start a new group above the mark.
void ZcDbUndoJournal::mark() {
    m_implicitOpen = false;
    Group g;
    g.isMark = true;
    m_groups.push_back(std::move(g));
}

// The first change of an object in a group keeps its whole filed state; later changes in the same
// group are skipped. Objects appended in this group are skipped as well, because undoing their
// append erases them.
void ZcDbUndoJournal::recordModify(ZcDbObject* obj) {
    if (!recording()) return;
    Group& g = current();
    ZcDbStub* stub = obj->stub();
    // recordAppend pushes entries without touching `seen`. `indexed` catches up on appends added
    // since the last call, so each append is added to `seen` once.
    for (; g.indexed < g.entries.size(); ++g.indexed)
        if (g.entries[g.indexed].kind == Entry::kAppend) g.seen.insert(g.entries[g.indexed].stub);
    if (!g.seen.insert(stub)) return;  // state already kept in this group
    // Filed into kept room and copied out at its size: a state is kept with
    // no room to spare, made in one allocation.
    thread_local std::vector<std::uint8_t> room;
    ZcDbDwgFiler filer(stub->db, ZcDb::kUndoFiler);
    // The buffer is lent to the filer and taken back afterwards, so successive recordings on a
    // thread reuse one allocation.
    filer.lendRoom(std::exchange(room, {}));
    m_replaying = true;  // filing out must not record anything itself
    obj->dwgOutFields(&filer);
    m_replaying = false;
    // `state` indexes the group's states vector.
    g.entries.push_back({stub, static_cast<std::uint32_t>(g.states.size()), Entry::kModify, false});
    g.states.push_back(filer.data());
    room = filer.takeRoom();
    g.indexed = g.entries.size();
}

void ZcDbUndoJournal::recordAppend(ZcDbStub* stub) {
    if (!recording()) return;
    // Undoing the append covers later changes: recordModify skips it.
    current().entries.push_back({stub, 0, Entry::kAppend, false});
}

// The entry's `state` field indexes recordsAdded, not states.
void ZcDbUndoJournal::recordTableAdd(ZcDbStub* table, ZcDbStub* record) {
    if (!recording()) return;
    Group& g = current();
    // Before the record's own append, so that undoing erases the record
    // first and then takes it out of the table, as restoring the table's
    // whole state after it did.
    auto at = g.entries.end();
    if (!g.entries.empty() && g.entries.back().kind == Entry::kAppend && g.entries.back().stub == record)
        --at;
    g.entries.insert(at, {table, static_cast<std::uint32_t>(g.recordsAdded.size()), Entry::kTableAdd, false});
    g.recordsAdded.push_back(record);
}

// The flag the object had before is kept, so undo restores it rather than simply clearing it.
void ZcDbUndoJournal::recordErase(ZcDbStub* stub, bool wasErased) {
    if (!recording()) return;
    current().entries.push_back({stub, 0, Entry::kErase, wasErased});
}

// Ends any open group, implicit or explicit, before undoing. Returns false when only marks, or
// nothing, are left.
bool ZcDbDatabase::undoGroup() {
    m_undo.m_implicitOpen = false;
    m_undo.m_depth = 0;
    // Marks in the way are passed over (and dropped).
    while (!m_undo.m_groups.empty() && m_undo.m_groups.back().isMark) m_undo.m_groups.pop_back();
    if (m_undo.m_groups.empty()) return false;
    ZcDbUndoJournal::Group g = std::move(m_undo.m_groups.back());
    m_undo.m_groups.pop_back();
    undoOneGroup(g);
    return true;
}

// Undoes groups down to the nearest mark and removes that mark. Without a mark, every group is
// undone. Returns the number of groups undone.
int ZcDbDatabase::undoToMark() {
    m_undo.m_implicitOpen = false;
    m_undo.m_depth = 0;
    int count = 0;
    while (!m_undo.m_groups.empty()) {
        ZcDbUndoJournal::Group g = std::move(m_undo.m_groups.back());
        m_undo.m_groups.pop_back();
        if (g.isMark) break;
        undoOneGroup(g);
        ++count;
    }
    return count;
}

// Entries are undone newest first. m_replaying stays set throughout, so the reactors and closes
// this triggers record nothing.
void ZcDbDatabase::undoOneGroup(ZcDbUndoJournal::Group& g) {
    m_undo.m_replaying = true;
    for (auto it = g.entries.rbegin(); it != g.entries.rend(); ++it) {
        switch (it->kind) {
            case ZcDbUndoJournal::Entry::kModify:
                restoreState(it->stub, g.states[it->state]);
                break;
            case ZcDbUndoJournal::Entry::kAppend:
                setErasedFlag(it->stub, true);
                break;
            case ZcDbUndoJournal::Entry::kErase:
                setErasedFlag(it->stub, it->wasErased);
                break;
            case ZcDbUndoJournal::Entry::kTableAdd:
                takeBackTableRecord(it->stub, g.recordsAdded[it->state]);
                break;
        }
    }
    m_undo.m_replaying = false;
}

// A failed read is reported on stderr, but the object is still marked modified and, when it was
// closed, still notified.
void ZcDbDatabase::restoreState(ZcDbStub* stub, const std::vector<std::uint8_t>& state) {
    ZcDbObject* obj = stub->object.get();
    if (!obj) return;
    ZcDbDwgFiler filer(this, ZcDb::kUndoFiler);
    filer.setData(state);
    bool wasOpen = obj->m_writeOpen;
    // An object someone holds open is restored in place; otherwise it is
    // opened for write here so that closing it notifies the reactors.
    obj->m_writeOpen = true;
    Zcad::ErrorStatus es = obj->dwgInFields(&filer);
    if (es != Zcad::eOk)
        std::fprintf(stderr, "undo: state of %s not restored\n", stub->handle.ascii().c_str());
    obj->m_modified = true;
    if (!wasOpen) {
        obj->m_writeOpen = false;
        obj->fireCloseNotifications();
    }
}

// Does nothing when the table's object is gone or is not a symbol table.
void ZcDbDatabase::takeBackTableRecord(ZcDbStub* table, ZcDbStub* record) {
    auto* t = table->object ? ZcDbSymbolTable::cast(table->object.get()) : nullptr;
    if (!t) return;
    // As restoreState: in place when held open, else closed with notice.
    const bool wasOpen = t->m_writeOpen;
    t->m_writeOpen = true;
    t->takeBackAdded(ZcDbObjectId(record));
    t->m_modified = true;
    if (!wasOpen) {
        t->m_writeOpen = false;
        t->fireCloseNotifications();
    }
}

// Nothing happens when the flag is already as asked, so no notification fires. A stub without an
// object only has its flag changed.
void ZcDbDatabase::setErasedFlag(ZcDbStub* stub, bool erased) {
    if (stub->erased == erased) return;
    stub->erased = erased;
    ZcDbObject* obj = stub->object.get();
    if (!obj) return;
    obj->m_eraseChanged = true;
    // Held open for write, it tells its reactors when it is closed.
    if (!obj->m_writeOpen) obj->fireCloseNotifications();
}

// ------------------------------------------------------------- entity names

Zcad::ErrorStatus zcdbGetAdsName(ads_name name, ZcDbObjectId id) {
    // The first half of the name is the database's serial and the second is the object's handle
    // value.
    if (id.isNull()) {
        name[0] = name[1] = 0;
        return Zcad::eNullObjectId;
    }
    name[0] = id.database()->serial();
    name[1] = static_cast<std::int64_t>(id.handle().value());
    return Zcad::eOk;
}

// An unknown serial gives eInvalidInput and an unknown handle gives eKeyNotFound. A handle
// reserved without an object still yields an id with eOk.
Zcad::ErrorStatus zcdbGetObjectId(ZcDbObjectId& id, const ads_name name) {
    id = ZcDbObjectId();
    ZcDbDatabase* db = ZcDbDatabase::fromSerial(name[0]);
    if (!db) return Zcad::eInvalidInput;
    id = db->objectIdOf(ZcDbHandle(static_cast<std::uint64_t>(name[1])));
    return id.isNull() ? Zcad::eKeyNotFound : Zcad::eOk;
}
