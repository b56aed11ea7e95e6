/*
 * Reads and writes the XML files of single resources and of the id map, and turns archive and
 * format errors into one failure that names the file. During a resource read, the archive reports
 * each object it makes through NoteMadeResource to the MadeResources object active on that thread.
 * After the read, TakeRoot checks that the root and its controls account for every noted object,
 * and only then hands the tree to the caller. On any other outcome the destructor of MadeResources
 * deletes what was made.
 */
#include "GUI/ResourceFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/poly/ArchiveExport.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "GUI/ButtonResource.h"
#include "GUI/CheckControlResource.h"
#include "GUI/ColorSelectorResource.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/CompositePictureResource.h"
#include "GUI/DialogResource.h"
#include "GUI/EditBoxResource.h"
#include "GUI/IconListResource.h"
#include "GUI/LabelResource.h"
#include "GUI/ListBoxResource.h"
#include "GUI/MultiButtonResource.h"
#include "GUI/PictureResource.h"
#include "GUI/ProgressBarResource.h"
#include "GUI/ResourceSerialization.h"
#include "GUI/ScrollListResource.h"
#include "GUI/SelectorListResource.h"
#include "GUI/SliderResource.h"
#include "GUI/TextSelectorResource.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace gui {

namespace {

using ResourceClasses =
    poly::ClassList<GUIBaseResource, GUIResource, DialogResource, IconResource, IconListResource, ControlResource,
                    PictureResource, CompositePictureResource, LabelResource, ButtonResource, SliderResource,
                    ScrollListResource, ScrollBarResource, ListBoxResource, EditBoxResource, ComboBoxResource,
                    ProgressBarResource, MultiButtonResource, CheckControlResource, SelectorListResource,
                    SelectorBaseResource, ColorSelectorResource, TextSelectorResource>;

// The resources made through pointers while one file is read, and who may own them: the root,
// and each control of a root dialog once. Unless the read succeeds and every one is owned, they
// are all deleted, each once (a dialog's control list is dropped first, so that it deletes
// nothing); a file could otherwise hand one control to a list twice, or a part of another
// resource, and have it deleted twice.
class MadeResources {
public:
    // Becomes the current collector and remembers the one before it, so reads may nest. The
    // objects must be destroyed in reverse order of creation, as local variables are.
    MadeResources() : m_previous(s_current) { s_current = this; }
    ~MadeResources() {
        s_current = m_previous;
        // All dialogs are emptied before the first delete. With a single loop, a dialog deleted
        // early would take its controls with it, and the loop would then reach them again through
        // m_made. After a successful TakeRoot the list is empty and both loops do nothing.
        for (GUIBaseResource* made : m_made) {
            if (auto* dialog = dynamic_cast<DialogResource*>(made)) {
                dialog->Controls.clear();
            }
        }
        for (GUIBaseResource* made : m_made) {
            delete made;
        }
    }
    MadeResources(const MadeResources&) = delete;
    MadeResources& operator=(const MadeResources&) = delete;

    static void Note(GUIBaseResource* resource) {
        // With no read in progress on this thread, the object is not recorded and stays the
        // business of whoever loaded it.
        if (s_current) {
            s_current->m_made.push_back(resource);
        }
    }

    // The root, owning all that was made; null when something is not owned exactly once.
    std::unique_ptr<GUIBaseResource> TakeRoot(GUIBaseResource* root) {
        std::vector<GUIBaseResource*> owned;
        // Also refuses a null root, which is how a file that stores a null pointer as its root
        // ends up as an error.
        if (!Adopt(root, owned)) {
            return nullptr;
        }
        if (const auto* dialog = dynamic_cast<const DialogResource*>(root)) {
            // Looks one level deep only. The controls of a dialog that is itself listed as a
            // control are not adopted, so the count below would not match.
            for (ControlResource* control : dialog->Controls) {
                if (!Adopt(control, owned)) {
                    return nullptr;
                }
            }
        }
        // Every entry in owned is distinct and was noted, so equal sizes mean that nothing is left
        // over. A dialog with two controls needs three noted objects; a fourth would have no
        // owner, and the file is refused.
        if (owned.size() != m_made.size()) {
            return nullptr;
        }
        // Ownership passes here. Without the clear, the destructor would delete the objects that
        // the caller now holds. The null returns above leave the list full, so the destructor
        // frees everything.
        m_made.clear();
        return std::unique_ptr<GUIBaseResource>(root);
    }

private:
    // Accepts a resource that is not null, was made during this read and has not been adopted
    // before. Both searches are linear, so the cost grows with the square of the number of
    // controls.
    bool Adopt(GUIBaseResource* resource, std::vector<GUIBaseResource*>& owned) const {
        if (!resource || std::find(m_made.begin(), m_made.end(), resource) == m_made.end() ||
            std::find(owned.begin(), owned.end(), resource) != owned.end()) {
            return false;
        }
        owned.push_back(resource);
        return true;
    }

    // One per thread, so files read at the same time on different threads do not mix their
    // objects.
    static thread_local MadeResources* s_current;
    MadeResources* m_previous;
    std::vector<GUIBaseResource*> m_made;
};

thread_local MadeResources* MadeResources::s_current = nullptr;

// Builds the failure without throwing it; the callers throw the result.
common::failure Malformed(const std::wstring& name, const poly::PolyContext& folder, const std::wstring& reason) {
    return common::failure(L"Interface resource file %s is malformed: %s") % folder.GetFilePath(name) % reason;
}

std::wstring ReasonOf(const boost::archive::archive_exception& e) {
    return common::FromAnsi(e.what(), std::strlen(e.what()));
}

}  // namespace

void NoteMadeResource(GUIBaseResource* resource) { MadeResources::Note(resource); }

void RegisterResourceArchiveKeys() {
    static const bool registered = [] {
        // Registers the classes for both input archives that GUI_RESOURCE_ARCHIVE_BODIES compiles
        // bodies for. The static initialiser runs once, even if several threads arrive together.
        poly::ExportPointerClasses<boost::archive::xml_iarchive, boost::archive::xml_oarchive>(ResourceClasses());
        poly::ExportPointerClasses<poly::CheckedXmlIArchive, boost::archive::xml_oarchive>(ResourceClasses());
        return true;
    }();
    static_cast<void>(registered);
}

std::unique_ptr<GUIBaseResource> ReadResourceFile(const std::wstring& name, const poly::PolyContext& folder) {
    RegisterResourceArchiveKeys();
    // Must exist before the archive starts making objects, and stands outside the try block so
    // that it is still there for TakeRoot. If a handler below throws, unwinding destroys it and
    // frees the partial tree.
    MadeResources made;
    GUIBaseResource* root = nullptr;
    try {
        poly::XmlIArchiveFile file(name, folder);
        file.archive >> boost::serialization::make_nvp("Resource", root);
    } catch (const boost::archive::archive_exception& e) {
        throw Malformed(name, folder, ReasonOf(e));
    } catch (const common::failure& e) {
        throw Malformed(name, folder, e.GetMessage());
    }
    std::unique_ptr<GUIBaseResource> resource = made.TakeRoot(root);
    if (!resource) {
        throw Malformed(name, folder, L"a resource missing, or stored where another one is");
    }
    return resource;
}

void WriteResourceFile(const GUIBaseResource& resource, const std::wstring& name, const poly::PolyContext& folder) {
    RegisterResourceArchiveKeys();
    poly::XmlOArchiveFile file(name, folder);
    // Stored through a base pointer so that the archive records the key of the object's real
    // class, which the reader needs to make the same class again. Writing the reference itself
    // would store a plain GUIBaseResource record.
    const GUIBaseResource* root = &resource;
    file.archive << boost::serialization::make_nvp("Resource", root);
    // Reached only when the whole record has been written, as an exception above skips it.
    file.Close();
}

// Needs no key registration, because the map is stored by value. It is filled in place, so a
// failure among the items leaves the names read up to then.
void ReadIdMap(detail::ResourceIDMap& map, const std::wstring& name, const poly::PolyContext& folder) {
    try {
        poly::XmlIArchiveFile file(name, folder);
        file.archive >> boost::serialization::make_nvp("ResourceManager", map);
    } catch (const boost::archive::archive_exception& e) {
        throw Malformed(name, folder, ReasonOf(e));
    } catch (const common::failure& e) {
        throw Malformed(name, folder, e.GetMessage());
    }
}

void WriteIdMap(const detail::ResourceIDMap& map, const std::wstring& name, const poly::PolyContext& folder) {
    poly::XmlOArchiveFile file(name, folder);
    file.archive << boost::serialization::make_nvp("ResourceManager", map);
    file.Close();
}

}  // namespace gui
