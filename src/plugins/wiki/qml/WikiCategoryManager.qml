pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Wiki

// "Kategorien verwalten": a sheet over the wiki with each category's rename and delete, and the
// field for a new one. A failed action shows its text and keeps the sheet.
Drawer {
    id: sheet

    required property string roomId
    readonly property WikiCategoryManagerController controller: form

    objectName: "wikiCategoryManager"
    edge: Qt.BottomEdge
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height : content.implicitHeight)

    function openSheet() {
        form.reload();
        sheet.open();
    }

    WikiCategoryManagerController {
        id: form
        roomId: sheet.roomId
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
                text: WikiTexts.text("Kategorien verwalten")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "wikiCategoriesClose"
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
        Column {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Repeater {
                model: form.categories
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    objectName: "wikiCategoryRow_" + row.modelData.key
                    width: parent ? parent.width : implicitWidth
                    MaterialIcon {
                        // folder
                        codePoint: 0xE2C7
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "wikiCategoryRename_" + row.modelData.key
                        contentItem: MaterialIcon {
                            // edit
                            codePoint: 0xE3C9
                            font.pixelSize: Theme.iconSmall
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: renameDialog.ask(row.modelData.key, row.modelData.name)
                    }
                    ToolButton {
                        objectName: "wikiCategoryDelete_" + row.modelData.key
                        contentItem: MaterialIcon {
                            // delete
                            codePoint: 0xE872
                            font.pixelSize: Theme.iconSmall
                            color: Theme.error
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: deleteDialog.ask(row.modelData.key)
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: nameField
                objectName: "wikiNewCategory"
                Layout.fillWidth: true
                placeholderText: WikiTexts.text("Neue Kategorie …")
                text: form.newName
                onTextEdited: form.newName = text
                onAccepted: form.add()
            }
            Button {
                objectName: "wikiAddCategory"
                highlighted: true
                text: PluginLabels.add()
                enabled: form.running === 0
                onClicked: form.add()
            }
        }
    }

    Dialog {
        id: renameDialog

        property string categoryId

        function ask(id, name) {
            renameDialog.categoryId = id;
            renameField.text = name;
            renameDialog.open();
        }

        objectName: "wikiRenameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: WikiTexts.text("Kategorie umbenennen")
        TextField {
            id: renameField
            objectName: "wikiRenameField"
            width: Theme.dialogWidth
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "wikiRenameCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: renameDialog.reject()
            }
            Button {
                objectName: "wikiRenameSave"
                text: PluginLabels.save()
                flat: true
                onClicked: renameDialog.accept()
            }
        }
        onAccepted: form.rename(renameDialog.categoryId, renameField.text)
    }

    Dialog {
        id: deleteDialog

        property string categoryId

        function ask(id) {
            deleteDialog.categoryId = id;
            deleteDialog.open();
        }

        objectName: "wikiDeleteCategoryDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: WikiTexts.text("Kategorie löschen?")
        Label {
            width: Theme.dialogWidth
            text: WikiTexts.text("Die Artikel bleiben erhalten und rutschen in „Ohne Kategorie“.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "wikiDeleteCategoryCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "wikiDeleteCategoryConfirm"
                text: PluginLabels.remove()
                flat: true
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: form.remove(deleteDialog.categoryId)
    }
}
