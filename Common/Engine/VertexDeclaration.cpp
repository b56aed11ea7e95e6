/*
 * Checks an element's type and usage while it is constructed, so a value outside either enum's
 * range throws before the object exists. Stream, offset and usage index are taken as given,
 * without a check.
 */
#include "Engine/VertexDeclaration.h"

#include "BaseComponents/Exception.h"

namespace render {

VertexElement::VertexElement(std::int32_t stream, std::int32_t offset, std::int32_t type,
                             std::int32_t usage, std::int32_t usageIndex)
    : Stream(stream), Offset(offset), Type(type), Usage(usage), UsageIndex(usageIndex) {
    if (type < DeclFloat1 || type > DeclUByte4) {
        throw common::failure(COMMON_HERE, L"Vertex element type %d has no API form") % type;
    }
    if (usage < UsagePosition || usage > UsageTexCoord2) {
        throw common::failure(COMMON_HERE, L"Vertex element usage %d has no API form") % usage;
    }
}

}  // namespace render
