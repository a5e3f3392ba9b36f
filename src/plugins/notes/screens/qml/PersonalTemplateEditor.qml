pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// A template note: the title and one card per section of its template. Going back saves; a save
// that fails keeps the page with everything typed.
Page {
    id: screen

    required property string noteId
    required property bool isNew
    required property string templateType
    required property string folderId
    readonly property PersonalTemplateEditorController controller: editor

    objectName: "personalTemplateEditor"
    background: Rectangle {
        color: Theme.background
    }

    PersonalTemplateEditorController {
        id: editor
        noteId: screen.noteId
        isNew: screen.isNew
        templateType: screen.templateType
        folderId: screen.folderId
        onCloseRequested: Navigation.back()
        Component.onCompleted: editor.start()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "templateEditorBack"
                enabled: !editor.saving
                Accessible.name: I18n.t("Zurück")
                onClicked: editor.onBack()
                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "templateEditorHeading"
                Layout.fillWidth: true
                text: editor.heading
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: editor.saving
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + Theme.spacingXXLarge
        clip: true
        Column {
            id: column
            x: Theme.spacingLarge
            width: scroller.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium
            TextField {
                objectName: "templateTitleField"
                width: parent.width
                text: editor.title
                placeholderText: PluginLabels.title()
                font.pixelSize: Theme.textTitle
                font.bold: true
                background: null
                color: Theme.textPrimary
                onTextEdited: editor.title = text
            }
            Repeater {
                model: editor.sections
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    objectName: "templateSection_" + card.modelData.key
                    width: column.width
                    height: cardColumn.implicitHeight + 2 * Theme.spacingMedium
                    radius: Theme.linkCardRadius
                    color: Theme.cardBackground
                    border.width: Theme.dividerThickness
                    border.color: Theme.divider
                    Column {
                        id: cardColumn
                        x: Theme.spacingMedium
                        y: Theme.spacingMedium
                        width: card.width - 2 * Theme.spacingMedium
                        spacing: Theme.spacingSmall
                        Label {
                            width: parent.width
                            text: card.modelData.label
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: Theme.textSmall
                            color: Theme.textPrimary
                        }
                        TextArea {
                            objectName: "templateSectionField"
                            width: parent.width
                            text: card.modelData.text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            font.pixelSize: Theme.textBody
                            background: null
                            color: Theme.textPrimary
                            onTextChanged: editor.setSectionText(card.modelData.key, text)
                        }
                    }
                }
            }
        }
    }
}
