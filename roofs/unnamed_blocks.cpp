// The anonymous blocks an element writer leaves behind (see the header).
//
// Whether a block is shown is found by walking every entity of every live
// block record: the host keeps no list of a block's references. The walk
// is linear in the drawing, once per block looked at; the blocks inside an
// erased block are taken from a list, not by recursion, however deep a
// drawing from elsewhere nests them.
#include "roofs/unnamed_blocks.h"

#include <vector>

#include "core/entity_data.h"
#include "core/host_services.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/db/dbblockwalk.h"
#include "host/db/dbobjptr.h"
#include "host/db/dbsymtb.h"

namespace {

std::vector<ZcDbObjectId> BlockRecords(ZcDbDatabase* db) {
    ZcDbObjectPointer<ZcDbBlockTable> table(db->blockTableId(), ZcDb::kForRead);
    return table ? table->recordIds(true) : std::vector<ZcDbObjectId>{};
}

// The blocks the entities of a block show.
std::vector<ZcDbObjectId> ShownFrom(ZcDbObjectId owner) {
    std::vector<ZcDbObjectId> entities, shown;
    {
        ZcDbObjectPointer<ZcDbBlockTableRecord> record(owner, ZcDb::kForRead);
        if (record) entities = record->entityIds(true);
    }
    for (ZcDbObjectId id : entities) {
        ZcDbObjectPointer<ZcDbEntity> entity(id, ZcDb::kForRead);
        const ZcDbObjectId block = entity ? zcdbShownBlock(entity.get()) : ZcDbObjectId();
        if (!block.isNull()) shown.push_back(block);
    }
    return shown;
}

bool AnythingShows(ZcDbDatabase* db, ZcDbObjectId block) {
    for (ZcDbObjectId owner : BlockRecords(db)) {
        if (owner == block) continue;
        for (ZcDbObjectId shown : ShownFrom(owner))
            if (shown == block) return true;
    }
    return false;
}

// Erases the block when it is anonymous, live and shown by nothing, and
// adds the blocks its entities showed to `pending`.
bool EraseIfUnshown(ZcDbDatabase* db, ZcDbObjectId id, std::vector<ZcDbObjectId>& pending) {
    if (id.isNull() || id.isErased()) return false;
    {
        ZcDbObjectPointer<ZcDbBlockTableRecord> block(id, ZcDb::kForRead);
        if (!block || !block->isAnonymous() || block->isLayout()) return false;
    }
    if (AnythingShows(db, id)) return false;
    const std::vector<ZcDbObjectId> inner = ShownFrom(id);
    ZcDbObjectPointer<ZcDbBlockTableRecord> block(id, ZcDb::kForWrite);
    if (!block || block->erase() != Zcad::eOk) return false;
    pending.insert(pending.end(), inner.begin(), inner.end());
    return true;
}

}  // namespace

bool EraseBlockNobodyShows(const std::string& name) {
    ZcDbDatabase* db = GetWorkingDatabase();
    if (!db || name.empty()) return false;
    ZcDbObjectId first;
    {
        ZcDbObjectPointer<ZcDbBlockTable> table(db->blockTableId(), ZcDb::kForRead);
        if (!table || table->getAt(name, first) != Zcad::eOk) return false;
    }
    std::vector<ZcDbObjectId> pending;
    if (!EraseIfUnshown(db, first, pending)) return false;
    while (!pending.empty()) {
        const ZcDbObjectId id = pending.back();
        pending.pop_back();
        EraseIfUnshown(db, id, pending);
    }
    return true;
}

std::string ShownBlockName(const ads_name insert) {
    const host::ResbufList list(zcdbEntGet(insert));
    const resbuf* type = FindRbCode(list.get(), 0);
    const resbuf* name = FindRbCode(list.get(), 2);
    if (!type || !type->resval.rstring || std::string(type->resval.rstring) != "INSERT") return "";
    return name && name->resval.rstring ? name->resval.rstring : "";
}
