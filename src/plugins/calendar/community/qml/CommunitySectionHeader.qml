import QtQuick
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A section's title in small bold type and the number of its entries on the badge (none at 0).
RowLayout {
    id: header

    property alias text: title.text
    property int count: 0

    spacing: Theme.spacingSmall

    Text {
        id: title
        objectName: header.objectName + "Text"
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSmall
        font.bold: true
        color: Theme.textPrimary
    }
    CountBadge {
        objectName: header.objectName + "Badge"
        count: header.count
    }
    Item {
        Layout.fillWidth: true
    }
}
