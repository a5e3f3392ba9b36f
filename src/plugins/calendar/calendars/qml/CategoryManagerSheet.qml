pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// "Kategorien verwalten": the room's categories with their delete buttons (or "Neue Kategorie"
// while there are none), the name, the eight colours and "Neue Kategorie". The form starts afresh
// after every change of the list; a failed write keeps the typed name.
Drawer {
    id: sheet

    required property CalendarScreenController controller

    objectName: "categoryManagerSheet"
    edge: Qt.BottomEdge
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height : content.implicitHeight)

    function openSheet() {
        form.reset();
        sheet.open();
    }

    CategoryManagerController {
        id: form
        screen: sheet.controller
    }

    ColumnLayout {
        id: content
        x: Theme.spacingLarge
        y: Theme.spacingLarge
        width: sheet.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: CalendarWords.of("manageCategories")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "categorySheetClose"
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: sheet.close()
            }
        }
        Label {
            objectName: "categorySheetEmpty"
            visible: sheet.controller.chips.count === 0
            text: CalendarWords.of("newCategory")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.textTertiary
        }
        Repeater {
            model: sheet.controller.chips
            delegate: RowLayout {
                id: row
                required property string key
                required property string name
                required property string color
                objectName: "categoryRow_" + row.key
                Layout.fillWidth: true
                Rectangle {
                    implicitWidth: Theme.iconSmall
                    implicitHeight: Theme.iconSmall
                    radius: width / 2
                    color: row.color
                }
                Label {
                    objectName: "categoryRowName"
                    Layout.fillWidth: true
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "categoryDelete_" + row.key
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: form.remove(row.key)
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        TextField {
            id: nameField
            objectName: "categoryName"
            Layout.fillWidth: true
            placeholderText: CalendarWords.of("categoryName")
            text: form.name
            onTextEdited: form.name = text
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: form.palette
                delegate: Rectangle {
                    id: swatch
                    required property string modelData
                    required property int index
                    objectName: "categoryColor_" + swatch.index
                    width: Theme.colourChoiceSize
                    height: width
                    radius: width / 2
                    color: swatch.modelData
                    border.width: form.colorIndex === swatch.index ? Theme.colourChoiceRing : 0
                    border.color: Theme.textPrimary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: form.colorIndex = swatch.index
                    }
                }
            }
        }
        Button {
            objectName: "categoryCreate"
            Layout.fillWidth: true
            highlighted: true
            enabled: !form.busy
            text: CalendarWords.of("newCategory")
            onClicked: form.create()
        }
    }
}
