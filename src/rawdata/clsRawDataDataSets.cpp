// The step side of the raw-data model: the collections of the steps on offer,
// by default and ticked, the tick operations and the variable lists.
//
// Every operation is one pass over its steps: membership, tags and files are
// hash lookups, never scans of a collection.
#include "rawdata/clsRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "settings/ISessionServices.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>

namespace sorvala {

namespace {

constexpr qint32 kRawDataStreamTypes = clsDataFile::StreamTypeCount;

// What the variable lists need of each stream type, looked up once per fill.
struct StreamTypeEntry {
    QString name;
    QString classText;
};

// One file's streams into the X and Y lists. An entry of the same name is
// counted again and reused; the last file decides whether it is offered first.
void addFileStreamTypes(const clsDataFile& file, const std::array<StreamTypeEntry, kRawDataStreamTypes>& types,
                        clsStringList& listX, clsStringList& listY,
                        std::array<clsStringList::ItemPtr, kRawDataStreamTypes>& itemsX,
                        std::array<clsStringList::ItemPtr, kRawDataStreamTypes>& itemsY)
{
    const qint32 programType = file.OriginalProgramTypeID();
    for (qint32 id = 0; id < kRawDataStreamTypes; ++id) {
        if (!file.DataStreamAvailable(id))
            continue;
        const std::size_t i = static_cast<std::size_t>(id);
        const StreamTypeEntry& type = types[i];
        // The entry of this id is kept at hand after its first file, so a
        // repeat costs no search of the list; counting it again is what AddStr
        // does with an entry it finds.
        const auto addOrCount = [&](clsStringList& list, clsStringList::ItemPtr& item, bool selected) {
            if (item) {
                item->count(item->count() + 1);
                item->Selected(selected);
            } else {
                qint32 position = 0;
                list.AddStr(type.name, true, position, selected, id, &item);
            }
            item->SortStr(type.classText);
        };
        addOrCount(listX, itemsX[i], IsTestDataSetType(id));
        addOrCount(listY, itemsY[i], DataStreamShownForAnalysisType(id, programType));
    }
}

} // namespace

void clsRawData::AddDataSets(const DataSetCollection& availableDataSets, qint32& hRangeVariable, float hMin,
                             float hMax)
{
    // 1. The height range; 0 keeps the model's own and hands it back.
    if (hRangeVariable == 0 && m_HRangeVariable != 0)
        hRangeVariable = m_HRangeVariable;
    m_HRangeVariable = hRangeVariable;
    m_IsHRange = hRangeVariable != 0;
    m_HMin = hMin;
    m_HMax = hMax;

    // 2. A first fill finds All empty; a selection restored from a session
    // is larger than the (still empty) All.
    const DataSetCollection& oldAll = *m_All;
    const DataSetCollection& oldSelected = *m_Selected;
    const bool firstFill = oldAll.IsEmpty();
    const bool restoredSelection = oldAll.Count() < oldSelected.Count();

    // 3. The files in the order met, the steps by file name, and the steps
    // new to the view (ticked).
    auto newAll = std::make_shared<DataSetCollection>();
    auto newDefault = std::make_shared<DataSetCollection>();
    auto newSelected = std::make_shared<DataSetCollection>();
    QList<clsDataFile*> files;
    QSet<const clsDataFile*> filesMet;
    QStringList fileNames;
    // Each step on offer with its key, by its file's name.
    struct OfferedStep {
        const std::shared_ptr<clsDataSet>* dataSet;
        QString key;
    };
    QHash<QString, QList<OfferedStep>> stepsByFileName;
    for (const auto& dataSet : availableDataSets) {
        clsDataFile* file = dataSet->DataFile();
        if (!file)
            continue; // a step whose file has been released shows nothing
        if (!filesMet.contains(file)) {
            filesMet.insert(file);
            files.append(file);
        }
        const QString fileName = file->DFNameNoExt();
        auto byName = stepsByFileName.find(fileName);
        if (byName == stepsByFileName.end()) {
            fileNames.append(fileName);
            byName = stepsByFileName.insert(fileName, {});
        }
        const QString key = dataSet->UIDStr();
        byName->append({&dataSet, key});
        if (!restoredSelection && (firstFill || !oldAll.HasKey(key)))
            newSelected->Add(dataSet, key);
    }

    // 4. Default: the steps by file name, names ascending without regard to case.
    std::stable_sort(fileNames.begin(), fileNames.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& fileName : std::as_const(fileNames)) {
        for (const OfferedStep& step : stepsByFileName.value(fileName))
            newDefault->Add(*step.dataSet, step.key);
    }

    // 5. The program type, the variable lists, All and the ticks kept.
    std::array<StreamTypeEntry, kRawDataStreamTypes> types;
    for (qint32 id = 0; id < kRawDataStreamTypes; ++id) {
        types[static_cast<std::size_t>(id)] = {DataStreamTypeNameWithUnits(id),
                                               QString::number(DataStreamTypeClass(id))};
    }
    auto listX = std::make_shared<clsStringList>();
    auto listY = std::make_shared<clsStringList>();
    std::array<clsStringList::ItemPtr, kRawDataStreamTypes> itemsX;
    std::array<clsStringList::ItemPtr, kRawDataStreamTypes> itemsY;
    qint32 programType = 0;
    for (clsDataFile* file : std::as_const(files)) {
        const qint32 fileType = file->OriginalProgramTypeID();
        if (programType == 0)
            programType = fileType;
        else if (fileType != programType)
            programType = -1;
        addFileStreamTypes(*file, types, *listX, *listY, itemsX, itemsY);
        for (const auto& dataSet : file->DSList()) {
            const QString key = dataSet->UIDStr();
            newAll->Add(dataSet, key);
            const auto ticked = oldSelected.Item(key);
            if (ticked && ticked.get() == dataSet.get())
                newSelected->Add(dataSet, key);
        }
    }

    // 6. - 7.
    listX->SortAlpa_SortStr();
    listY->SortAlpa_SortStr();
    m_VariableListX = std::move(listX);
    m_VariableListY = std::move(listY);
    m_All = std::move(newAll);
    m_Default = std::move(newDefault);
    m_Selected = std::move(newSelected);

    // 8. - 9. Files of no known type count as dynamic ones.
    if (programType == 0)
        programType = 16;
    if (m_DefaultsPending) {
        m_ProgramAnalysisTypeID = programType;
        SetAnalysisTypeDefaults(programType);
    }
    m_DefaultsPending = false;
}

bool clsRawData::DataSetSelected(const QString& tag, std::shared_ptr<clsDataSet>& dataSet) const
{
    std::shared_ptr<clsDataSet> found = m_Selected->Item(tag);
    if (!found)
        return false;
    dataSet = std::move(found);
    return true;
}

void clsRawData::DataSet_SelectChange(const QString& itemTag, bool itemChecked)
{
    if (itemChecked) {
        if (m_Selected->HasKey(itemTag))
            return;
        if (std::shared_ptr<clsDataSet> dataSet = m_All->Item(itemTag))
            m_Selected->Add(std::move(dataSet), itemTag);
    } else {
        m_Selected->Remove(itemTag);
    }
}

void clsRawData::TickFrom(const DataSetCollection& source, bool replace)
{
    if (replace)
        m_Selected = std::make_shared<DataSetCollection>();
    // Add keeps a step that is ticked already where it stands.
    for (const auto& dataSet : source)
        m_Selected->Add(dataSet, dataSet->UIDStr());
}

bool clsRawData::TickAll()
{
    TickFrom(m_ShowAllDataSets ? *m_All : *m_Default, false);
    return true;
}

bool clsRawData::TickNone()
{
    m_Selected = std::make_shared<DataSetCollection>();
    return true;
}

bool clsRawData::TickDefaultOnly()
{
    TickFrom(*m_Default, false);
    return true;
}

bool clsRawData::TickTagList(const clsStringList& strList, bool selectOnly)
{
    DataSetCollection listed;
    for (qint32 i = 0; i < strList.count(); ++i) {
        const QString tag = strList.ValStr(i);
        if (std::shared_ptr<clsDataSet> dataSet = m_All->Item(tag))
            listed.Add(std::move(dataSet), tag);
    }
    TickFrom(listed, selectOnly);
    return true;
}

void clsRawData::SortDSSelected()
{
    QSet<const clsDataSet*> ticked;
    QSet<const clsDataFile*> tickedFiles;
    for (const auto& dataSet : *m_Selected) {
        ticked.insert(dataSet.get());
        if (dataSet->DataFile())
            tickedFiles.insert(dataSet->DataFile());
    }
    auto sorted = std::make_shared<DataSetCollection>();
    if (const std::shared_ptr<clsDataFileList> master = Services().DataFileList()) {
        for (const auto& file : master->FileCollection()) {
            if (!tickedFiles.contains(file.get()))
                continue;
            for (const auto& dataSet : file->DSList()) {
                if (ticked.contains(dataSet.get()))
                    sorted->Add(dataSet, dataSet->UIDStr());
            }
        }
    }
    m_Selected = std::move(sorted);
}

} // namespace sorvala
