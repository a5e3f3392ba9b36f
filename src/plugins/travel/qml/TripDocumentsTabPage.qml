pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Dokumente": tickets, bookings, insurances and visas with their reference; a tap opens the
// editor, a swipe removes the document, "+" adds one.
Item {
    id: page

    required property TripDetailController trip
    readonly property TripDocumentsTab controller: tab

    objectName: "tripDocumentsTab"

    TripDocumentsTab {
        id: tab
        trip: page.trip
        shown: page.visible
    }

    Label {
        objectName: "documentsEmpty"
        anchors.centerIn: parent
        visible: tab.empty
        text: I18n.t("Dokument hinzufügen")
        textFormat: Text.PlainText
        color: Theme.textMuted
    }

    ListView {
        id: rows
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        bottomMargin: Theme.listFabClearance
        spacing: Theme.spacingSmall
        clip: true
        visible: !tab.empty
        model: tab.rows
        delegate: TripSwipeCard {
            id: card
            required property string key
            required property int glyph
            required property string label
            required property string subtitle
            required property string notes

            objectName: "documentRow_" + card.key
            width: rows.width
            onClicked: editor.start(card.key)
            onRemoved: tab.removeDocument(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    codePoint: card.glyph
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "documentLabel"
                        Layout.fillWidth: true
                        text: card.label
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "documentRef"
                        Layout.fillWidth: true
                        visible: card.subtitle !== ""
                        text: card.subtitle
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "documentNotes"
                    visible: card.notes !== ""
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: card.notes
                    Accessible.name: card.notes
                    contentItem: MaterialIcon {
                        // info
                        codePoint: 0xE88E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textMuted
                    }
                }
                MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textMuted
                }
            }
        }
    }

    TripAddButton {
        objectName: "tripDocumentAdd"
        onClicked: editor.start("")
    }

    TripDocumentEditor {
        id: editor
        tab: tab
    }
}
