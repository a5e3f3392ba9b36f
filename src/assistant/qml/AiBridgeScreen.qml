import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Assistant
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui

// "KI-Brücke": what the AI bridge is, where its Mac app comes from, whose responsibility the
// agent's actions are, how it is set up and which services it speaks to. A screen without inputs.
Page {
    id: screen

    readonly property AiBridgeController controller: bridge

    objectName: "aiBridgeScreen"
    title: I18n.t("KI-Brücke")
    background: Rectangle {
        color: Theme.background
    }

    AiBridgeController {
        id: bridge
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "aiBridgeHelp"
                topic: "ai_bridge"
            }
        }
    }

    component Card: Rectangle {
        default property alias content: inner.data
        property color tint: Theme.cardBackground
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 2 * Theme.spacingLarge
        radius: Theme.stickerCellRadius
        color: tint
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall
        }
    }

    component Heading: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textTitle
        font.weight: Font.Bold
        color: Theme.textPrimary
    }

    component BodyText: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textBody
        color: Theme.textSecondary
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(Theme.aiBridgeMaxWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingLarge

            Card {
                objectName: "aiBridgeIntro"
                Heading {
                    text: I18n.t("KI per Messenger fernsteuern")
                }
                BodyText {
                    text: I18n.t("Lass deinen lokalen AI-Agent zu Hause weiterarbeiten, während du unterwegs bist. Du schreibst im Chat, der Agent auf deinem Rechner antwortet.")
                }
            }

            Card {
                objectName: "aiBridgeDownload"
                Heading {
                    text: I18n.t("Brücke für macOS")
                }
                BodyText {
                    text: I18n.t("Lade die Mac-App herunter und folge der Anleitung auf der Seite.")
                }
                Button {
                    id: download
                    objectName: "aiBridgeDownloadButton"
                    Layout.fillWidth: true
                    text: I18n.t("Brücke herunterladen")
                    onClicked: bridge.openDownloadPage()
                    // The label beside the icon of a page opened outside the app.
                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall
                        Item {
                            Layout.fillWidth: true
                        }
                        MaterialIcon {
                            objectName: "aiBridgeDownloadIcon"
                            codePoint: 0xE89E  // open_in_new
                            color: download.palette.buttonText
                            font.pixelSize: Theme.iconSmall
                        }
                        Label {
                            text: download.text
                            textFormat: Text.PlainText
                            color: download.palette.buttonText
                            font: download.font
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            Card {
                objectName: "aiBridgeResponsibility"
                tint: Qt.alpha(Theme.error, 0.12)
                Heading {
                    text: I18n.t("Deine Verantwortung")
                    color: Theme.error
                }
                BodyText {
                    text: I18n.t("Die KI-Brücke leitet deine Nachrichten an einen Agent auf deinem Rechner weiter. Was dieser Agent dort tut — Dateien lesen, Befehle ausführen, ins Internet gehen — bestimmst ausschließlich du über seine Konfiguration. DIZ übernimmt keine Haftung für Aktionen, die dein Agent in deinem Auftrag durchführt.")
                }
            }

            Heading {
                text: I18n.t("So funktioniert's")
            }
            Repeater {
                objectName: "aiBridgeSteps"
                model: [I18n.t("Mac-App herunterladen und installieren (macOS 13+, Apple Silicon)."),
                    I18n.t("In der Brücke mit deinem DIZ-Konto anmelden — sie legt automatisch deinen KI-Account an."),
                    I18n.t("AI-Dienst wählen (Abo-Login oder API-Key) und festlegen, was der Agent darf."),
                    I18n.t("Der KI-Chat erscheint automatisch in deinem Messenger — auf allen deinen Geräten.")]
                delegate: RowLayout {
                    id: step
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium
                    Rectangle {
                        Layout.alignment: Qt.AlignTop // qmllint disable type
                        implicitWidth: Theme.stickerTabIcon
                        implicitHeight: Theme.stickerTabIcon
                        radius: width / 2
                        color: Theme.primary
                        Label {
                            anchors.centerIn: parent
                            text: String(step.index + 1)
                            color: Theme.onBadge
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    BodyText {
                        text: step.modelData
                    }
                }
            }

            Heading {
                text: I18n.t("Unterstützte Dienste")
            }
            BodyText {
                text: I18n.t("Claude Code, ChatGPT/Codex und Gemini per Abo-Login — oder per API-Key (Anthropic, OpenAI, Google). Dazu Ollama für lokale Modelle. Du brauchst ein eigenes Abo bzw. einen eigenen API-Schlüssel.")
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                MaterialIcon {
                    codePoint: 0xE897  // lock
                    color: Theme.success
                    font.pixelSize: Theme.iconSmall
                }
                BodyText {
                    text: I18n.t("Der Chat mit deiner KI ist Ende-zu-Ende verschlüsselt. Nur du und dein Agent können mitlesen.")
                }
            }

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: I18n.t("Privates Modul · nur für deinen Account")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textMuted
            }
        }
    }
}
