pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The create page of a space poll: question, options, multiple choice and the channel or
// section it belongs to. Saving with a complete form gives `submitted`, the back button
// `dismissed`; an incomplete form does nothing.
Page {
    id: page

    required property PollEditorController editor

    signal submitted
    signal dismissed

    objectName: "pollEditorScreen"
    title: I18n.pick({
        "de": "Umfrage erstellen",
        "en": "Create Poll",
        "nl": "Peiling maken",
        "fr": "Créer un sondage",
        "es": "Crear encuesta",
        "it": "Crea sondaggio",
        "pt": "Criar sondagem"
    })
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "pollEditorBack"
                text: "‹"
                onClicked: page.dismissed()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            Button {
                objectName: "pollEditorSave"
                flat: true
                contentItem: Label {
                    text: PluginLabels.save()
                    textFormat: Text.PlainText
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    if (Object.keys(page.editor.submit()).length > 0)
                        page.submitted();
                }
            }
        }
    }

    BusyIndicator {
        objectName: "pollEditorLoading"
        anchors.centerIn: parent
        visible: page.editor.loading
        running: visible
    }

    Flickable {
        anchors.fill: parent
        visible: !page.editor.loading
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                text: I18n.pick({
                    "de": "Frage",
                    "en": "Question",
                    "nl": "Vraag",
                    "fr": "Question",
                    "es": "Pregunta",
                    "it": "Domanda",
                    "pt": "Pergunta"
                })
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextArea {
                id: questionField
                objectName: "pollEditorQuestionField"
                Layout.fillWidth: true
                wrapMode: TextEdit.Wrap
                placeholderText: I18n.pick({
                    "de": "Was möchtest du fragen?",
                    "en": "What do you want to ask?",
                    "nl": "Wat wil je vragen?",
                    "fr": "Que veux-tu demander ?",
                    "es": "¿Qué quieres preguntar?",
                    "it": "Cosa vuoi chiedere?",
                    "pt": "O que queres perguntar?"
                })
                text: page.editor.question
                onTextChanged: page.editor.question = questionField.text
            }
            Label {
                text: I18n.pick({
                    "de": "Antwortmöglichkeiten",
                    "en": "Options",
                    "nl": "Antwoordopties",
                    "fr": "Options de réponse",
                    "es": "Opciones de respuesta",
                    "it": "Opzioni di risposta",
                    "pt": "Opções de resposta"
                })
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textNote
                font.weight: Font.DemiBold
            }
            Repeater {
                model: page.editor.options
                delegate: RowLayout {
                    id: optionLine
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    TextField {
                        id: optionField
                        objectName: "pollEditorOptionField_" + optionLine.index
                        Layout.fillWidth: true
                        placeholderText: I18n.pick({
                            "de": "Option",
                            "en": "Option",
                            "nl": "Optie",
                            "fr": "Option",
                            "es": "Opción",
                            "it": "Opzione",
                            "pt": "Opção"
                        }) + " " + (optionLine.index + 1)
                        text: optionLine.modelData
                        onTextEdited: page.editor.setOption(optionLine.index, optionField.text)
                    }
                    ToolButton {
                        objectName: "pollEditorOptionRemove"
                        visible: page.editor.canRemove
                        contentItem: MaterialIcon {
                            // remove_circle_outline
                            codePoint: 0xE15D
                            font.pixelSize: Theme.iconSmall
                            color: Theme.error
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: page.editor.removeOption(optionLine.index)
                    }
                }
            }
            Button {
                objectName: "pollEditorOptionAdd"
                flat: true
                text: "+ " + I18n.pick({
                    "de": "Option hinzufügen",
                    "en": "Add option",
                    "nl": "Optie toevoegen",
                    "fr": "Ajouter une option",
                    "es": "Añadir opción",
                    "it": "Aggiungi opzione",
                    "pt": "Adicionar opção"
                })
                onClicked: page.editor.addOption()
            }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        text: I18n.pick({
                            "de": "Mehrfachauswahl",
                            "en": "Multiple choice",
                            "nl": "Meerkeuze",
                            "fr": "Choix multiple",
                            "es": "Selección múltiple",
                            "it": "Scelta multipla",
                            "pt": "Escolha múltipla"
                        })
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        text: I18n.pick({
                            "de": "Mehrere Antworten möglich",
                            "en": "Multiple answers allowed",
                            "nl": "Meerdere antwoorden mogelijk",
                            "fr": "Plusieurs réponses possibles",
                            "es": "Se permiten varias respuestas",
                            "it": "Più risposte possibili",
                            "pt": "Várias respostas possíveis"
                        })
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textCaption
                    }
                }
                Switch {
                    objectName: "pollEditorMultiSelectSwitch"
                    checked: page.editor.multiSelect
                    onToggled: page.editor.multiSelect = checked
                }
            }
            Label {
                text: PluginLabels.assignTo()
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textNote
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Button {
                    objectName: "pollEditorTypeChannel"
                    Layout.fillWidth: true
                    checkable: true
                    checked: page.editor.targetType === "channel"
                    text: PluginLabels.channel()
                    onClicked: page.editor.targetType = "channel"
                }
                Button {
                    objectName: "pollEditorTypeSection"
                    Layout.fillWidth: true
                    checkable: true
                    checked: page.editor.targetType === "section"
                    text: PluginLabels.folder()
                    onClicked: page.editor.targetType = "section"
                }
            }
            Repeater {
                model: page.editor.targets
                delegate: ItemDelegate {
                    id: target
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "pollEditorTarget_" + target.key
                    Layout.fillWidth: true
                    onClicked: page.editor.targetId = target.key
                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall
                        MaterialIcon {
                            // radio_button_checked / radio_button_unchecked
                            codePoint: target.selected ? 0xE837 : 0xE836
                            font.pixelSize: Theme.iconSmall
                            color: target.selected ? Theme.primary : Theme.textSecondary
                        }
                        Label {
                            objectName: "pollEditorTargetName"
                            Layout.fillWidth: true
                            text: target.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
        }
    }
}
