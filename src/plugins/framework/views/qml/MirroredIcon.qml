import QtQuick
import Vynora.Elements

// An icon that points the reading direction: drawn mirrored in right-to-left layouts when
// `mirrored` says so.
MaterialIcon {
    id: icon

    property bool mirrored: false

    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirrored && icon.LayoutMirroring.enabled ? -1 : 1
    }
}
